#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct ProgramRun {
    std::vector<std::string> lines;
    int status = -1;
};

// Runs the built program with the given arguments, standard input from `input`, and the
// app-group containers in a fixed folder; collects its standard output.
ProgramRun runCorvalo(const std::string& arguments, const std::string& input = "/dev/null") {
    const std::string command = "env -u GOOGLE_SIGN_IN_CLIENT_ID APP_GROUP_CONTAINERS=/containers " +
                                std::string(CORVALO_BINARY_DIR) + "/bin/Corvalo " + arguments + " <" + input +
                                " 2>/dev/null";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::string line;
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            run.lines.push_back(line);
            line.clear();
        }
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

TEST(CorvaloProgram, TheWidgetsLinkAndAUniversalLinkReachTheScriptSide) {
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
        "script: url corvalo://home (linking module)",
        "subscriber LinkingSubscriber: open-url corvalo://home -> no",
        "script: url corvalo://home (deep-link router)",
        "router: open-url corvalo://home -> yes",
        "app: open-url corvalo://home -> yes",
        "app: continue-activity NSUserActivityTypeBrowsingWeb https://corvalo.app/pets/1",
        "script: url https://corvalo.app/pets/1 (deep-link router)",
        "router: continue-activity NSUserActivityTypeBrowsingWeb https://corvalo.app/pets/1 -> yes",
        "script: activity NSUserActivityTypeBrowsingWeb https://corvalo.app/pets/1 (linking module)",
        "subscriber LinkingSubscriber: continue-activity NSUserActivityTypeBrowsingWeb https://corvalo.app/pets/1 -> yes",
        "subscriber SearchActivitySubscriber: continue-activity NSUserActivityTypeBrowsingWeb https://corvalo.app/pets/1 -> no",
        "app: continue-activity NSUserActivityTypeBrowsingWeb https://corvalo.app/pets/1 -> yes",
    };
    ASSERT_EQ(run.lines.size(), expected.size() + 1);
    const std::string running = run.lines[4];
    EXPECT_EQ(running.rfind("host: running \"main\" from " + bundle + " (", 0), 0u) << running;
    std::vector<std::string> rest = run.lines;
    rest.erase(rest.begin() + 4);
    EXPECT_EQ(rest, expected);
}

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
