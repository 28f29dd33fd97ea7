/*
 * Runs the built Corvalo binary through a shell with the containers root set to /containers and
 * GOOGLE_SIGN_IN_CLIENT_ID removed from the environment, then compares the lines it prints for
 * launch, opened URLs, continued activities and refused input. runCorvalo reads standard output
 * through a pipe and standard error from a temporary file, so the two come back as separate line
 * lists, and `bytes` holds both for checks over everything written. Events are given either as
 * command-line options or as lines on standard input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// `status` stays -1 when popen fails or the program does not exit normally; `lines` holds only
// standard output's lines.
struct ProgramRun {
    std::vector<std::string> lines;
    std::vector<std::string> errors;  // standard error's lines
    std::string bytes;                // both outputs as they came
    int status = -1;
};

// Splits at each '\n' and drops any text after the last newline, so "a\nb" gives {"a"}; two
// newlines in a row give an empty line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// A file with the given bytes, removed when the test ends.
struct TemporaryFile {
    // mkstemp replaces the XXXXXX in `path` in place; if creating the file or writing all of the
    // bytes fails, `path` is cleared, and the descriptor is closed whenever it was opened.
    explicit TemporaryFile(const std::string& bytes = "") {
        const int fd = mkstemp(path);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) path[0] = '\0';
        if (fd >= 0) close(fd);
    }
    ~TemporaryFile() { unlink(path); }
    std::string read() const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The 24-character template and its terminator fit in 32 bytes, and the array is rewritten in
    // place by mkstemp.
    char path[32] = "/tmp/corvalo-test-XXXXXX";
};

// Runs the built program with the given arguments, standard input from `input`, and the
// app-group containers in a fixed folder; collects its standard output and standard error.
ProgramRun runCorvalo(const std::string& arguments, const std::string& input = "/dev/null") {
    // popen captures only standard output, so standard error is redirected into this file.
    TemporaryFile errors;
    // The command is run through a shell, so `arguments` and `input` are split into words by that
    // shell as written.
    const std::string command = "env -u GOOGLE_SIGN_IN_CLIENT_ID APP_GROUP_CONTAINERS=/containers " +
                                std::string(CORVALO_BINARY_DIR) + "/bin/Corvalo " + arguments + " <" + input +
                                " 2>" + errors.path;
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.bytes.append(buffer, count);
    const int status = pclose(pipe);
    // Only a normal exit yields a code; termination by a signal gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.lines = linesOf(run.bytes);
    const std::string errorBytes = errors.read();
    run.errors = linesOf(errorBytes);
    // Standard error is appended after all of standard output, so `bytes` holds both, but not
    // interleaved in the order they were written.
    run.bytes += errorBytes;
    return run;
}

}  // namespace

// Each link reaches the script side once, from the router; the linking subscriber only records it.
TEST(CorvaloProgram, TheWidgetsLinkAndAUniversalLinkReachTheScriptSide) {
    // One run opens the widget's URL, then continues a browsing-web activity with a page address.
    const ProgramRun run = runCorvalo(
        "--open-url corvalo://home --continue-activity NSUserActivityTypeBrowsingWeb https://corvalo.app/pets/1");
    ASSERT_EQ(run.status, 0);
    const std::string bundle = std::string(CORVALO_BINARY_DIR) + "/bin/main.jsbundle";
    std::vector<std::string> expected = {
        "app: launch",
        "host: 44 modules, 7 app-delegate subscribers, app groups: group.com.corvalo.widget, group.com.corvalo.onesignal",
        "host: file system offers group.com.corvalo.widget at /containers/group.com.corvalo.widget",
        "host: file system offers group.com.corvalo.onesignal at /containers/group.com.corvalo.onesignal",
        // the size of the bundle is checked below
        "subscriber SplashScreenSubscriber: root-view main",
        "host: splash screen hidden, the script's content appeared",
        "subscriber HostInternalSubscriber: launch",
        "app: launch -> yes",
        "app: open-url corvalo://home",
        "subscriber GoogleSignInSubscriber: open-url corvalo://home -> no",
        "subscriber LinkingSubscriber: open-url corvalo://home -> no",
        "script: url corvalo://home (deep-link router)",
        "router: open-url corvalo://home -> yes",
        "app: open-url corvalo://home -> yes",
        "app: continue-activity NSUserActivityTypeBrowsingWeb https://corvalo.app/pets/1",
        "script: url https://corvalo.app/pets/1 (deep-link router)",
        "router: continue-activity NSUserActivityTypeBrowsingWeb https://corvalo.app/pets/1 -> yes",
        "subscriber LinkingSubscriber: continue-activity NSUserActivityTypeBrowsingWeb https://corvalo.app/pets/1 -> yes",
        "subscriber SearchActivitySubscriber: continue-activity NSUserActivityTypeBrowsingWeb https://corvalo.app/pets/1 -> no",
        "app: continue-activity NSUserActivityTypeBrowsingWeb https://corvalo.app/pets/1 -> yes",
    };
    // The fifth output line names the bundle and ends with its size, which varies, so it is
    // checked by prefix and removed before the rest is compared; hence the +1.
    ASSERT_EQ(run.lines.size(), expected.size() + 1);
    const std::string running = run.lines[4];
    // rfind at position 0 returning 0 means the line starts with the prefix.
    EXPECT_EQ(running.rfind("host: running \"main\" from " + bundle + " (", 0), 0u) << running;
    std::vector<std::string> rest = run.lines;
    rest.erase(rest.begin() + 4);
    EXPECT_EQ(rest, expected);
}

// The unparsable URL line is refused on standard error and the following line still runs, with an
// unknown activity type answered "no"; then a missing option value and a 0x0 screen each end with
// exit status 2.
TEST(CorvaloProgram, EventsFromStandardInputAndBadUsage) {
    char path[] = "/tmp/corvalo-events-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string events = "open-url not a url\ncontinue-activity com.example.handoff\n";
    ASSERT_EQ(write(fd, events.data(), events.size()), static_cast<ssize_t>(events.size()));
    close(fd);
    const ProgramRun run = runCorvalo("", path);
    unlink(path);
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> app;  // the bad line is refused on standard error; the next one runs
    for (const auto& line : run.lines)
        if (line.rfind("app: ", 0) == 0) app.push_back(line);
    EXPECT_EQ(app, (std::vector<std::string>{"app: launch", "app: launch -> yes",
                                             "app: continue-activity com.example.handoff",
                                             "app: continue-activity com.example.handoff -> no"}));

    EXPECT_EQ(runCorvalo("--open-url").status, 2);
    EXPECT_EQ(runCorvalo("--screen 0x0").status, 2);
}

// --launch-url puts the URL into the launch options under UIApplicationLaunchOptionsURLKey; the
// host reports those options before launch answers yes, and afterwards the URL is opened along the
// usual open-url path.
TEST(CorvaloProgram, ALaunchByAURLHandsItInTheLaunchOptionsThenOpensIt) {
    const ProgramRun run = runCorvalo("--launch-url corvalo://home");
    ASSERT_EQ(run.status, 0);
    const std::string options = "{UIApplicationLaunchOptionsURLKey = <corvalo://home>}";
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines[0], "app: launch " + options);
    const auto host = std::find(run.lines.begin(), run.lines.end(), "host: launch options " + options);
    const auto launched = std::find(run.lines.begin(), run.lines.end(), "app: launch " + options + " -> yes");
    ASSERT_NE(host, run.lines.end());
    ASSERT_NE(launched, run.lines.end());
    // Comparing iterators checks that the host's line comes earlier in the output.
    EXPECT_LT(host, launched);
    EXPECT_EQ(std::vector<std::string>(launched + 1, run.lines.end()),
              (std::vector<std::string>{
                  "app: open-url corvalo://home",
                  "subscriber GoogleSignInSubscriber: open-url corvalo://home -> no",
                  "subscriber LinkingSubscriber: open-url corvalo://home -> no",
                  "script: url corvalo://home (deep-link router)",
                  "router: open-url corvalo://home -> yes",
                  "app: open-url corvalo://home -> yes",
              }));
}

// Each bad line is reported with its line number and its raw bytes written as backslash escapes, a
// file: URL is refused as an activity's page address, and processing still reaches the last line.
TEST(CorvaloProgram, HostileInputIsEchoedEscapedAndFileURLsAreNoWebPages) {
    const TemporaryFile events(
        "open-url \x1b]0;owned\x07\x1b[2J\n"
        "fly\x9b" "31m \xff\n"
        "continue-activity NSUserActivityTypeBrowsingWeb file:///etc/passwd\n"
        "open-url corvalo://home\n");
    const ProgramRun run = runCorvalo("", events.path);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, (std::vector<std::string>{
                              "input line 1: not a URL (a control character, \\x1b, at position 1): "
                              "\\x1b]0;owned\\x07\\x1b[2J",
                              "input line 2: unknown event: fly\\x9b31m (open-url URL | continue-activity TYPE [URL])",
                              "input line 3: the page address of an activity must be an http or https URL: "
                              "file:///etc/passwd",
                          }));
    // The set includes a NUL byte, so its length of 5 is given explicitly; none of these bytes may
    // appear in either output.
    EXPECT_EQ(run.bytes.find_first_of(std::string("\x1b\x07\x9b\xff\0", 5)), std::string::npos);
    EXPECT_EQ(run.lines.back(), "app: open-url corvalo://home -> yes");

    // The same refusal given as an option happens before launch: exit status 2 and no standard
    // output lines.
    const ProgramRun refused =
        runCorvalo("--continue-activity NSUserActivityTypeBrowsingWeb file:///etc/passwd --open-url corvalo://home");
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.lines.empty()) << "refused before launch";
    ASSERT_FALSE(refused.errors.empty());
    EXPECT_EQ(refused.errors[0],
              "Corvalo: the page address of an activity must be an http or https URL: file:///etc/passwd");
}
