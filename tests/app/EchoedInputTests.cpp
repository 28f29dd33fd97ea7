// Every program quotes the bad arguments it refuses escaped: no argument reaches the user's
// terminal as raw control characters or bytes that are not UTF-8.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// `status` stays -1 when the spawn fails or the child does not exit normally.
struct Outcome {
    int status = -1;
    std::string errors;
};

// Runs a built program with its arguments, no shell between, and gives its standard error.
Outcome runProgram(const std::string& program, std::vector<std::string> arguments) {
    // Both names include the test process's pid, so separate test processes do not share the
    // files; the containers folder sits beside the error file.
    const auto errors = std::filesystem::temp_directory_path() / ("echoed-input-" + std::to_string(getpid()));
    const std::string containers = errors.string() + ".d";
    const std::string path = std::string(CORVALO_BINARY_DIR) + "/bin/" + program;
    // The full path becomes argv[0]; `argv` points into the strings of `arguments`, which is a
    // local copy that lives until the function returns.
    arguments.insert(arguments.begin(), path);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::string variable = "APP_GROUP_CONTAINERS=" + containers;
    // The child's environment holds only this variable.
    std::vector<char*> environment{variable.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Standard input and output go to /dev/null; standard error goes to the file, created with
    // mode 0600 and truncated.
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    Outcome result;
    // posix_spawn does not search PATH, so the full path is passed; if it fails, the status stays
    // -1 and the error file is still read.
    if (posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environment.data()) == 0) {
        int status = 0;
        // Retries waitpid when a signal interrupts it.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(errors, std::ios::binary);
    result.errors.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(errors);
    // Removes whatever the program created under its containers.
    std::filesystem::remove_all(containers);
    return result;
}

}  // namespace

TEST(EchoedInput, EveryProgramQuotesBadArgumentsEscaped) {
    struct Case {
        const char* program;
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"Corvalo", {"--\x1b]0;owned\x07"}, 2, R"(Corvalo: unknown argument: --\x1b]0;owned\x07)"},
        {"Corvalo", {"--open-url", "corvalo://\xff"}, 2, R"(not a URL (a character that is not ASCII at position 11)"},
        {"defaults", {"fly\x1b[2J", "suite", "key"}, 2, R"(defaults: unknown command fly\x1b[2J)"},
        {"defaults", {"read", "group\x1b[2J", "key"}, 1, R"("group\x1b[2J")"},
        {"widget-host", {"fly\x1b[2J"}, 2, R"(widget-host: unknown command fly\x1b[2J)"},
        {"widget-host", {"render", "--fam\xc2\x9bily", "small"}, 2, R"(render: unknown option --fam\u009bily)"},
        {"widget-host", {"--extension", "/no/such\x1b[2J.so", "describe"}, 1,
         R"(cannot load the extension /no/such\x1b[2J.so)"},
        {"widget-host", {"tap", "--app", "/no/such\x1b[2J"}, 1, R"(cannot run /no/such\x1b[2J)"},
        {"ui-sample", {"/no/such\x1b[2J/sample"}, 1, R"(ui-sample: cannot write /no/such\x1b[2J/sample.png)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.message);
        const Outcome result = runProgram(c.program, c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
        // None of these raw bytes may reach standard error.
        EXPECT_EQ(result.errors.find_first_of("\x1b\x07\xff"), std::string::npos) << result.errors;
        // Checked as a pair, because find_first_of tests single bytes, and a lone 0xc2 can also
        // begin valid UTF-8.
        EXPECT_EQ(result.errors.find("\xc2\x9b"), std::string::npos) << result.errors;
    }
}
