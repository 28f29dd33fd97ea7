#pragma once
// The main loop's events. A launch by a URL (--launch-url URL) opens that URL first, after the
// launch; then come the events of the command line, in order,
//     --open-url URL
//     --continue-activity TYPE [URL]      (URL: the activity's web page, http or https)
// then, when standard input is not a terminal, one per line until the end of input:
//     open-url URL
//     continue-activity TYPE [URL]
// (blank lines and lines starting with '#' are skipped). A bad line is reported on standard
// error with its line number and the loop goes on; bad command-line usage ends the program
// before launch. Messages quote input escaped (foundation::escaped).
#include <istream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/URL.h"
#include "uikit/Application.h"
#include "uikit/Geometry.h"

namespace uikit {

struct OpenURLEvent {
    foundation::URL url;
    bool operator==(const OpenURLEvent&) const = default;
};

struct ContinueActivityEvent {
    std::string activityType;
    std::optional<foundation::URL> webpageURL;
    bool operator==(const ContinueActivityEvent&) const = default;
};

using Event = std::variant<OpenURLEvent, ContinueActivityEvent>;

struct LaunchArguments {
    Size screen = {390, 844};
    std::optional<std::string> containers;  // the app-group containers root (--containers DIR)
    std::optional<foundation::URL> launchURL;  // the URL that launches the application (--launch-url URL)
    std::vector<Event> events;
    bool help = false;
};

// The arguments after the program name. Nothing, with `error` set, on bad usage.
std::optional<LaunchArguments> parseLaunchArguments(const std::vector<std::string>& arguments, std::string& error);

// One line of standard input. Nothing with an empty `error` for a line to skip; nothing with
// `error` set for a bad line.
std::optional<Event> parseEventLine(std::string_view line, std::string& error);

// Hands one event to the delegate and writes the event and the delegate's answer on standard output.
void deliverEvent(Application& application, ApplicationDelegate& delegate, const Event& event);

// Delivers the events, then those read from `input` (when given) until its end.
void runMainLoop(Application& application, ApplicationDelegate& delegate, const std::vector<Event>& events,
                 std::istream* input);

std::string usage(std::string_view program);

}  // namespace uikit
