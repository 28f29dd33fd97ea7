/*
 * Runs the built widget-host program as a shell command against a fresh temporary store and checks
 * its JSON answers. A test writes a record into the shared store with store() under a containers
 * override, then runs a command through host(), which sends both outputs to files and returns them
 * with the exit status. The tests check describe, placeholder, snapshot and timeline on the built
 * extension, then the line printed for a record that does not decode, then bad usage and failed
 * extension loads. parseISO8601 turns the printed dates into milliseconds so that the reload delay
 * can be measured.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <ctime>
#include <nlohmann/json.hpp>
#include <string>

#include "../TemporaryFolder.h"
#include "foundation/AppGroup.h"
#include "foundation/UserDefaults.h"
#include "widget/LoadWidgetData.h"

namespace {

using Json = nlohmann::ordered_json;

const char* biscuit = R"({"selectedPetId": "p1", "petName": "Biscuit", "petType": "DOG", "theme": "auto", "lastUpdated": "",
    "events": [{"id": "e1", "title": "Walk", "type": "WALK", "time": "08:00", "petName": "Biscuit", "isCompleted": false}]})";

std::string shellQuoted(const std::string& arg) {
    std::string q = "'";
    // Same single-quote escaping for the shell: each embedded quote becomes '\''.
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Milliseconds since 1970 of "2026-05-01T08:00:00.250Z".
long long parseISO8601(const std::string& text) {
    std::tm tm{};
    int millis = 0;
    // All seven fields, with the milliseconds and the trailing Z, must match; otherwise the result
    // is -1.
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d.%dZ", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min,
                    &tm.tm_sec, &millis) != 7)
        return -1;
    // std::tm counts years from 1900 and months from 0; timegm then reads the fields as UTC.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return static_cast<long long>(timegm(&tm)) * 1000 + millis;
}

class WidgetHost : public testing::Test {
protected:
    TemporaryFolder folder;
    std::string containers = (folder.path / "containers").string();

    struct Result {
        int status = -1;
        std::string out, err;
    };
    Result host(const std::string& arguments) {
        const auto out = folder.path / "out", err = folder.path / "err";
        // Unlike the drawing tests, no extension option is passed and standard input is inherited.
        const std::string command = shellQuoted(CORVALO_BINARY_DIR "/bin/widget-host") + " --containers " +
                                    shellQuoted(containers) + " " + arguments + " >" + shellQuoted(out.string()) +
                                    " 2>" + shellQuoted(err.string());
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readBytes(out), readBytes(err)};
    }
    void store(const char* text) {
        // The override makes the suite write into this test's containers folder, which host() also
        // passes to the program.
        foundation::AppGroupContainersOverride override(containers);
        auto suite = foundation::UserDefaults::suite(corvalo::widgetAppGroup);
        ASSERT_TRUE(suite->setString(corvalo::widgetDataKey, text)) << suite->lastError();
    }
};

TEST_F(WidgetHost, AnswersFromTheBuiltExtension) {
    const auto describe = host("describe");
    ASSERT_EQ(describe.status, 0) << describe.err;
    EXPECT_EQ(Json::parse(describe.out), Json::parse(R"({"kind": "CorvaloWidget", "displayName": "Corvalo Schedule",
        "description": "View your pet's daily schedule at a glance.", "families": ["systemSmall", "systemMedium"]})"));

    store(biscuit);
    const auto record = Json::parse(biscuit);
    const auto placeholder = Json::parse(host("placeholder").out);
    // A placeholder carries the default record: an empty pet name and the auto theme, whatever the
    // store holds.
    EXPECT_EQ(placeholder["data"]["petName"], "");
    EXPECT_EQ(placeholder["data"]["theme"], "auto");

    const auto snapshot = Json::parse(host("snapshot").out);
    EXPECT_EQ(snapshot["data"]["petName"], "Biscuit");
    EXPECT_EQ(snapshot["data"]["events"], record["events"]);
    EXPECT_GT(parseISO8601(snapshot["date"]), 0);

    const auto timeline = Json::parse(host("timeline").out);
    ASSERT_EQ(timeline["entries"].size(), 1u);
    EXPECT_EQ(timeline["entries"][0]["data"], snapshot["data"]);
    const auto dated = parseISO8601(timeline["entries"][0]["date"]), reload = parseISO8601(timeline["reloadAfter"]);
    // The reload comes 15 minutes (900,000 ms) after the entry's date. Up to a minute more is
    // allowed because the provider reads the clock again after dating the entry.
    EXPECT_GE(reload - dated, 900'000);
    EXPECT_LT(reload - dated, 960'000);
}

TEST_F(WidgetHost, PrintsTheDecodingErrorLineBeforeTheEntry) {
    // An empty object lacks selectedPetId. The snapshot still exits 0, printing the decoding error
    // line and then an entry built from the default record.
    store("{}");
    const auto snapshot = host("snapshot");
    ASSERT_EQ(snapshot.status, 0) << snapshot.err;
    const std::string line = "Error decoding widget data: key not found at selectedPetId: no member named \"selectedPetId\"\n";
    ASSERT_EQ(snapshot.out.substr(0, line.size()), line);
    EXPECT_EQ(Json::parse(snapshot.out.substr(line.size()))["data"]["petName"], "");
}

TEST_F(WidgetHost, FailsClearly) {
    const struct {
        const char* arguments;
        int status;
        const char* message;
    } cases[] = {
        {"", 2, "no command"},
        {"frobnicate", 2, "unknown command frobnicate"},
        {"snapshot now", 2, "takes no arguments"},
        {"--extension", 2, "needs a value"},
        {"--bogus 3 snapshot", 2, "unknown option --bogus"},
        {"--extension /nonexistent/Extension.so snapshot", 1, "cannot load the extension /nonexistent/Extension.so"},
        {"--extension " CORVALO_BINARY_DIR "/bin/libcorvalo_foundation.so snapshot", 1, "it exports no main"},
    };
    // Usage errors exit with 2 and load failures with 1; both print nothing on the standard
    // output.
    for (const auto& c : cases) {
        const auto result = host(c.arguments);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_EQ(result.out, "") << c.arguments;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.arguments << ": " << result.err;
    }
}

}  // namespace
