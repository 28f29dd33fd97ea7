/*
 * Runs the built defaults program as a child process through the shell, pointed with --containers
 * at a folder inside a temporary folder, and checks its exit status, standard output and standard
 * error. A suite lives at containers/<suite>/Library/Preferences/<suite>.plist, and the tests
 * write files there by hand to plant broken or odd suites. Usage errors end with status 2 and
 * other failures with 1, with nothing on standard output. Failing runs must leave the files on
 * disk as they were.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../FileState.h"
#include "../../TemporaryFolder.h"
#include "BinaryPlistBuilder.h"

namespace {

// status stays -1 when the child did not exit normally, such as when a signal ended it.
struct Result {
    int status = -1;
    std::string out, err;
};

// Wraps the argument in single quotes and turns each quote inside it into '\'' (close, escaped
// quote, reopen). So it's becomes 'it'\''s', and the shell passes any text through as one word.
std::string shellQuoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class DefaultsTool : public testing::Test {
protected:
    TemporaryFolder folder;
    std::string containers = (folder.path / "containers").string();

    Result defaults(const std::vector<std::string>& args, bool withContainers = true) {
        std::string command = shellQuoted(CORVALO_BINARY_DIR "/bin/defaults");
        if (withContainers) command += " --containers " + shellQuoted(containers);
        for (const auto& a : args) command += " " + shellQuoted(a);
        const auto out = folder.path / "out", err = folder.path / "err";
        // Output goes to files in the folder, overwritten on each run. Standard input is /dev/null
        // so the tool can never wait for input.
        command += " >" + shellQuoted(out.string()) + " 2>" + shellQuoted(err.string()) + " </dev/null";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readBytes(out), readBytes(err)};
    }
};

TEST_F(DefaultsTool, WritesReadsAndDeletes) {
    EXPECT_EQ(defaults({"write", "group.com.corvalo.widget", "widgetData", "{\"petName\": \"Biscuit\"}"}).status, 0);
    auto read = defaults({"read", "group.com.corvalo.widget", "widgetData"});
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.out, "{\"petName\": \"Biscuit\"}\n");
    EXPECT_EQ(read.err, "");

    writeBytes(folder.path / "record.json", "{\n  \"petName\": \"Pamuk \xF0\x9F\x90\xB1\"\n}\n");
    EXPECT_EQ(defaults({"write", "group.com.corvalo.widget", "widgetData", "--file", (folder.path / "record.json").string()}).status, 0);
    // The file already ends in a newline and read adds one more, hence the two.
    EXPECT_EQ(defaults({"read", "group.com.corvalo.widget", "widgetData"}).out,
              "{\n  \"petName\": \"Pamuk \xF0\x9F\x90\xB1\"\n}\n\n");

    EXPECT_EQ(defaults({"delete", "group.com.corvalo.widget", "widgetData"}).status, 0);
    read = defaults({"read", "group.com.corvalo.widget", "widgetData"});
    EXPECT_EQ(read.status, 1);
    EXPECT_EQ(read.out, "");
    EXPECT_NE(read.err.find("no text under the key \"widgetData\""), std::string::npos) << read.err;
}

TEST_F(DefaultsTool, FailsClearly) {
    writeBytes(folder.path / "containers/broken/Library/Preferences/broken.plist", "not a plist");
    // The length is given explicitly so the NUL and the bytes after it are kept, rather than the
    // string ending at the NUL.
    writeBytes(folder.path / "binary.json", std::string("{\"a\": \"\0\"}", 10));
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {"no command", {}, 2, "usage:"},
        {"unknown command", {"remove", "g", "k"}, 2, "unknown command remove"},
        {"no key", {"read", "g"}, 2, "needs a suite and a key"},
        {"write without value", {"write", "g", "k"}, 2, "needs a value or --file"},
        {"read with value", {"read", "g", "k", "v"}, 2, "takes a suite and a key only"},
        {"bad suite name", {"read", "../etc", "k"}, 1, "not a valid app-group name"},
        {"suite name too long for its file", {"write", std::string(250, 'g'), "k", "v"}, 1, "not a valid app-group name"},
        {"missing key", {"read", "g", "k"}, 1, "no text under the key \"k\""},
        {"unreadable file", {"read", "broken", "k"}, 1, "is not a binary property list"},
        {"write over unreadable file", {"write", "broken", "k", "v"}, 1, "left as it is"},
        {"missing value file", {"write", "g", "k", "--file", (folder.path / "nothing").string()}, 1, "cannot open"},
        {"value with NUL", {"write", "g", "k", "--file", (folder.path / "binary.json").string()}, 1, "NUL"},
    };
    // No case writes anything, which is why the read of suite g still finds no key.
    for (const auto& c : cases) {
        const auto result = defaults(c.args);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.out, "") << c.name;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
    }
    // The failed write must not have replaced the unreadable file.
    EXPECT_EQ(readBytes(folder.path / "containers/broken/Library/Preferences/broken.plist"), "not a plist");
    // Without the default --containers, the flag comes last with no value, which is a usage error.
    EXPECT_EQ(defaults({"--containers"}, false).status, 2);
}

// A key that libplist reads as another makes the suite unreadable; deleting the key it reads
// as repairs the suite.
TEST_F(DefaultsTool, RepairsASuiteWithAKeyThatReadsAsAnother) {
    // A real write first, so the suite's folders exist before its plist is replaced by a
    // hand-built one.
    ASSERT_EQ(defaults({"write", "g", "petPhotoBase64", "aGk="}).status, 0);
    BinaryPlistBuilder plist;
    // The first key holds a NUL and one more byte after widgetData.
    writeBytes(folder.path / "containers/g/Library/Preferences/g.plist",
               plist.build(plist.dictionary({{plist.ascii(std::string("widgetData\0x", 12)), plist.ascii("{}")},
                                             {plist.ascii("petPhotoBase64"), plist.ascii("aGk=")}})));
    const auto read = defaults({"read", "g", "petPhotoBase64"});
    EXPECT_EQ(read.status, 1);
    EXPECT_NE(read.err.find("(\"widgetData\\x00x\") and reads as \"widgetData\": deleting \"widgetData\" repairs it"),
              std::string::npos) << read.err;
    // While the suite cannot be read, writing another key fails too.
    EXPECT_EQ(defaults({"write", "g", "other", "v"}).status, 1);
    EXPECT_EQ(defaults({"delete", "g", "widgetData"}).status, 0);
    EXPECT_EQ(defaults({"read", "g", "petPhotoBase64"}).out, "aGk=\n");
}

// Containers the tool cannot use: a clear error and status 1, and nothing changed on disk.
TEST_F(DefaultsTool, FailsClearlyOnContainersItCannotUse) {
    // A regular file where the containers folder goes makes every command fail with the ENOTDIR
    // text.
    writeBytes(containers, "a file where the containers folder should be");
    const auto rootBefore = FileState::of(containers);
    for (const auto& args : {std::vector<std::string>{"read", "g", "k"}, {"write", "g", "k", "v"}, {"delete", "g", "k"}}) {
        const auto result = defaults(args);
        EXPECT_EQ(result.status, 1) << args[0];
        EXPECT_EQ(result.out, "") << args[0];
        EXPECT_NE(result.err.find("Not a directory"), std::string::npos) << args[0] << ": " << result.err;
    }
    EXPECT_EQ(FileState::of(containers), rootBefore);

    std::filesystem::remove(containers);
    const auto suite = folder.path / "containers/g/Library/Preferences/g.plist";
    // Creating directories up to and including the plist path leaves a folder where the suite file
    // should be.
    std::filesystem::create_directories(suite);
    const auto read = defaults({"read", "g", "k"});
    EXPECT_EQ(read.status, 1);
    EXPECT_NE(read.err.find("is a folder"), std::string::npos) << read.err;

    if (::geteuid() == 0) return;  // permissions do not bind the superuser
    std::filesystem::remove_all(folder.path / "containers");
    ASSERT_EQ(defaults({"write", "g", "k", "v"}).status, 0);
    const auto before = FileState::of(suite);
    // With no permissions on the containers folder, the read cannot reach the suite.
    std::filesystem::permissions(containers, std::filesystem::perms::none);
    const auto denied = defaults({"read", "g", "k"});
    // Permissions are restored before any check, so the folder can still be removed afterwards.
    std::filesystem::permissions(containers, std::filesystem::perms::owner_all);
    EXPECT_EQ(denied.status, 1);
    EXPECT_NE(denied.err.find("Permission denied"), std::string::npos) << denied.err;
    EXPECT_EQ(FileState::of(suite), before);
}

}  // namespace
