// defaults: reads and writes texts in the user-defaults suites of app groups.
//
//   defaults [--containers DIR] read SUITE KEY
//   defaults [--containers DIR] write SUITE KEY VALUE
//   defaults [--containers DIR] write SUITE KEY --file FILE     (FILE "-": standard input)
//   defaults [--containers DIR] delete SUITE KEY
//
// read prints the text and a line feed. Errors go to standard error; the exit status is 1 for a
// failed command and 2 for bad usage.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/AppGroup.h"
#include "foundation/Console.h"
#include "foundation/ProgramOutput.h"
#include "foundation/UserDefaults.h"

namespace {

constexpr const char* usage =
    "usage: defaults [--containers DIR] read SUITE KEY\n"
    "       defaults [--containers DIR] write SUITE KEY (VALUE | --file FILE)\n"
    "       defaults [--containers DIR] delete SUITE KEY\n";

// Prints the message and the full usage text; its value, 2, is returned by main directly as the
// exit status.
int usageError(const std::string& message) {
    std::cerr << "defaults: " << message << "\n" << usage;
    return 2;
}

// Same prefix without the usage text; its value, 1, is the exit status of a failed command.
int failure(const std::string& message) {
    std::cerr << "defaults: " << message << "\n";
    return 1;
}

std::optional<std::string> readFile(const std::string& name, std::string& problem) {
    // The deleter skips fclose for stdin, so reading "-" leaves standard input open.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(
        name == "-" ? stdin : std::fopen(name.c_str(), "rb"), [](std::FILE* f) { return f == stdin ? 0 : std::fclose(f); });
    if (!stream) {
        problem = "cannot open " + foundation::escaped(name);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[1 << 16];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, stream.get())) > 0) bytes.append(buffer, count);
    if (std::ferror(stream.get())) {
        problem = "cannot read " + foundation::escaped(name);
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<foundation::AppGroupContainersOverride> containers;
    // --containers is only recognised as the first argument and is then removed: "--containers /c
    // read g k" becomes [read, g, k]. The override lives until main returns.
    if (!args.empty() && args[0] == "--containers") {
        if (args.size() < 2 || args[1].empty()) return usageError("--containers needs a folder");
        containers.emplace(args[1]);
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) return usageError("no command");
    const std::string command = args[0];
    if (command != "read" && command != "write" && command != "delete")
        return usageError("unknown command " + foundation::escaped(command));
    if (args.size() < 3) return usageError(command + " needs a suite and a key");
    const std::string& suiteName = args[1];
    const std::string& key = args[2];

    std::optional<std::string> value;
    if (command == "write") {
        // With four arguments, the fourth is the literal value unless it is "--file"; a bare
        // "--file" with no name falls through to the usage error.
        if (args.size() == 4 && args[3] != "--file") {
            value = args[3];
        } else if (args.size() == 5 && args[3] == "--file") {
            std::string problem;
            value = readFile(args[4], problem);
            if (!value) return failure(problem);
        } else {
            return usageError("write needs a value or --file FILE");
        }
    } else if (args.size() != 3) {
        return usageError(command + " takes a suite and a key only");
    }

    // The name is checked before the suite is opened, so a null suite below can only mean there is
    // no containers folder.
    if (!foundation::isValidAppGroupName(suiteName))
        return failure("cannot open the suite \"" + foundation::escaped(suiteName) + "\": not a valid app-group name");
    auto suite = foundation::UserDefaults::suite(suiteName);
    if (!suite) return failure("no app-group containers folder: use --containers DIR or set APP_GROUP_CONTAINERS");

    if (command == "read") {
        std::string problem;
        auto text = suite->stringForKey(key, problem);
        // The problem is checked before the text, so a read error is not reported as a missing
        // key.
        if (!problem.empty())
            return failure("cannot read the suite \"" + foundation::escaped(suiteName) + "\": " + problem);
        if (!text)
            return failure("no text under the key \"" + foundation::escaped(key) + "\" in the suite \"" +
                           foundation::escaped(suiteName) + "\"");
        foundation::printLine(*text);
        return foundation::finishStandardOutput("defaults", 0);
    }
    // value was set only on the write path, so it is dereferenced only for write.
    const bool done = command == "write" ? suite->setString(key, *value) : suite->removeObject(key);
    if (!done)
        return failure("cannot " + command + " the key \"" + foundation::escaped(key) + "\": " + suite->lastError());
    return 0;
}
