/*
 * Turns the command line into launch settings and a first list of events, then hands those events,
 * and any read line by line from an input stream, to the application delegate. Command-line
 * options and input lines share the same URL and activity-type checks, so an event is accepted on
 * the same terms from either source. parseLaunchArguments supplies the events that runMainLoop
 * delivers before it reads the stream. Each delivery prints the event and the delegate's yes or
 * no. A bad input line is reported with its number and skipped, while a bad argument stops parsing
 * with a message in `error`.
 */
#include "uikit/MainLoop.h"

#include <cctype>
#include <charconv>

#include "foundation/Console.h"
#include "foundation/StringEncoding.h"

namespace uikit {
namespace {

// Longer lines are not events; they are skipped without being held in memory.
constexpr std::size_t maxLineLength = 64 * 1024;

// Splits on runs of spaces and tabs and drops empty words: "  open-url\tx  " gives ["open-url",
// "x"]. The views point into `line`, so they last only as long as its text.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// On failure `url` is left empty and `error` gets the parser's reason; on success `error` is not
// touched.
bool parseURL(std::string_view text, std::optional<foundation::URL>& url, std::string& error) {
    std::string fault;
    url = foundation::URL::parse(text, fault);
    if (!url) error = "not a URL (" + fault + "): " + foundation::escaped(text);
    return url.has_value();
}

// The page address of an activity is a web page's, as the phone requires of every activity.
bool parsePageURL(std::string_view text, std::optional<foundation::URL>& url, std::string& error) {
    if (!parseURL(text, url, error)) return false;
    std::string scheme(url->scheme());
    // Schemes are compared lower-cased, so a URL written with "HTTPS:" passes.
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme == "http" || scheme == "https") return true;
    error = "the page address of an activity must be an http or https URL: " + url->absoluteString();
    // Cleared so that a failed check leaves the caller with no URL, as a failed parse does.
    url.reset();
    return false;
}

bool validActivityType(std::string_view type, std::string& error) {
    // Malformed UTF-8 is treated like a control character, so both get the same message.
    bool control = !foundation::isWellFormedUTF8(type);
    for (std::size_t i = 0; i < type.size(); ++i) {
        const auto c = static_cast<unsigned char>(type[i]);
        // C0 controls, DEL, and C1 controls (U+0080 to U+009F, written C2 80 to C2 9F)
        if (c < 0x20 || c == 0x7f || (c == 0xC2 && i + 1 < type.size() && static_cast<unsigned char>(type[i + 1]) < 0xA0))
            control = true;
    }
    if (control) {
        error = "an activity type is UTF-8 text without control characters: " + foundation::escaped(type);
        return false;
    }
    // An empty type, or one such as "--open-url", is refused so that the next option is never
    // taken as a type. The control check runs first, so its message wins.
    if (type.empty() || type.starts_with("--")) {
        error = "--continue-activity needs an activity type";
        return false;
    }
    return true;
}

// Reads one line (without its line feed) into `line`, keeping at most `maxLineLength` bytes of
// it; the rest of a longer line is read and dropped. Returns false at the end of the input
// when no line is left.
bool readLine(std::istream& input, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    bool any = false;
    char chunk[16 * 1024];
    for (;;) {
        input.getline(chunk, sizeof chunk);
        const auto count = static_cast<std::size_t>(input.gcount());
        // A line feed ends the line and counts in `count` without being stored; otherwise the
        // chunk is full and the line goes on, or the input has ended (or failed).
        const bool lineFeed = !input.eof() && !input.fail();
        const bool filled = !input.eof() && !input.bad() && input.fail() && count + 1 == sizeof chunk;
        // The stored text leaves out the line feed: "abc\n" gives a count of 4 and stores 3 bytes.
        const std::size_t stored = lineFeed ? count - 1 : count;
        // Counts extracted bytes, not stored ones, so an empty line ("\n", count 1) still returns
        // true, while an exhausted stream (count 0) returns false.
        any = any || count > 0;
        // Once tooLong is set it stays set for the rest of the line, so a short final chunk is not
        // appended even when it would fit.
        if (!tooLong && line.size() + stored <= maxLineLength) line.append(chunk, stored);
        else tooLong = true;
        if (filled) {
            // Clears the failbit that a full chunk sets; otherwise the next getline would extract
            // nothing.
            input.clear();
            continue;
        }
        return any;
    }
}

// Accepts "WxH" with each side from 1 to 100000 and at most six digits. "390x844" gives 390 by
// 844; "390x", "0x844" and "3x4x5" fail, the last because from_chars stops at the second x.
bool parseScreen(std::string_view text, Size& size) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto number = [](std::string_view digits, double& out) {
        if (digits.empty() || digits.size() > 6) return false;
        int value = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (ec != std::errc{} || end != digits.data() + digits.size() || value <= 0 || value > 100000) return false;
        out = value;
        return true;
    };
    return number(text.substr(0, x), size.width) && number(text.substr(x + 1), size.height);
}

std::string describe(const Event& event) {
    // Writes the event in the shape of an input line, such as "continue-activity TYPE URL".
    // Anything that is not an open-url event is the variant's other alternative.
    if (auto* open = std::get_if<OpenURLEvent>(&event)) return "open-url " + open->url.absoluteString();
    const auto& activity = std::get<ContinueActivityEvent>(event);
    return "continue-activity " + UserActivity(activity.activityType, activity.webpageURL).describe();
}

}  // namespace

std::optional<LaunchArguments> parseLaunchArguments(const std::vector<std::string>& arguments, std::string& error) {
    LaunchArguments launch;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Tells whether a following argument exists for the options that take one; ++i then
        // consumes it.
        const bool hasValue = i + 1 < arguments.size();
        // --help only sets a flag and parsing goes on, so a later bad argument still fails.
        if (argument == "--help" || argument == "-h") {
            launch.help = true;
        } else if (argument == "--screen") {
            if (!hasValue || !parseScreen(arguments[i + 1], launch.screen)) {
                error = "--screen needs a size in points such as 390x844";
                return std::nullopt;
            }
            ++i;
        } else if (argument == "--containers") {
            if (!hasValue || arguments[i + 1].empty()) {
                error = "--containers needs a folder";
                return std::nullopt;
            }
            launch.containers = arguments[++i];
        } else if (argument == "--launch-url") {
            std::optional<foundation::URL> url;
            if (!hasValue) {
                error = "--launch-url needs a URL";
                return std::nullopt;
            }
            // A second --launch-url is refused. --open-url, by contrast, may repeat and adds one
            // event each time.
            if (launch.launchURL) {
                error = "--launch-url is given once: one URL launches the application";
                return std::nullopt;
            }
            if (!parseURL(arguments[++i], url, error)) return std::nullopt;
            launch.launchURL = std::move(url);
        } else if (argument == "--open-url") {
            std::optional<foundation::URL> url;
            if (!hasValue) {
                error = "--open-url needs a URL";
                return std::nullopt;
            }
            if (!parseURL(arguments[++i], url, error)) return std::nullopt;
            launch.events.push_back(OpenURLEvent{*url});
        } else if (argument == "--continue-activity") {
            if (!hasValue || !validActivityType(arguments[i + 1], error)) {
                // Without a following argument, validActivityType is never called, so the message
                // is supplied here.
                if (error.empty()) error = "--continue-activity needs an activity type";
                return std::nullopt;
            }
            ContinueActivityEvent activity{arguments[++i], std::nullopt};
            // The optional URL is taken only when the next argument is not an option:
            // "--continue-activity T --open-url U" gives T with no web page.
            if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
                if (!parsePageURL(arguments[++i], activity.webpageURL, error)) return std::nullopt;
            }
            launch.events.push_back(std::move(activity));
        } else {
            error = "unknown argument: " + foundation::escaped(argument);
            return std::nullopt;
        }
    }
    return launch;
}

std::optional<Event> parseEventLine(std::string_view line, std::string& error) {
    error.clear();
    // Drops one carriage return, so input with CRLF line ends parses the same.
    if (line.ends_with('\r')) line.remove_suffix(1);
    const auto parts = words(line);
    // Blank lines, and lines whose first word starts with '#' (even after leading spaces), return
    // nothing with `error` empty. runMainLoop reads that as nothing to report.
    if (parts.empty() || parts[0].starts_with('#')) return std::nullopt;
    if (parts[0] == "open-url") {
        if (parts.size() != 2) {
            error = "open-url takes one URL";
            return std::nullopt;
        }
        std::optional<foundation::URL> url;
        if (!parseURL(parts[1], url, error)) return std::nullopt;
        return OpenURLEvent{*url};
    }
    if (parts[0] == "continue-activity") {
        // The line is split into words, so a URL here cannot contain spaces or tabs.
        if (parts.size() < 2 || parts.size() > 3) {
            error = "continue-activity takes an activity type and an optional URL";
            return std::nullopt;
        }
        if (!validActivityType(parts[1], error)) return std::nullopt;
        ContinueActivityEvent activity{std::string(parts[1]), std::nullopt};
        if (parts.size() == 3 && !parsePageURL(parts[2], activity.webpageURL, error)) return std::nullopt;
        return activity;
    }
    error = "unknown event: " + foundation::escaped(parts[0]) + " (open-url URL | continue-activity TYPE [URL])";
    return std::nullopt;
}

void deliverEvent(Application& application, ApplicationDelegate& delegate, const Event& event) {
    const std::string what = describe(event);
    foundation::printLine("app: " + what);
    bool handled = false;
    if (auto* open = std::get_if<OpenURLEvent>(&event)) {
        handled = delegate.openURL(application, open->url, OpenURLOptions{});
    } else {
        const auto& continued = std::get<ContinueActivityEvent>(event);
        // The activity is copied into the restoration handler, so it stays valid if the delegate
        // keeps the handler and calls it later. An empty result and null objects are ignored.
        UserActivity activity(continued.activityType, continued.webpageURL);
        handled = delegate.continueUserActivity(
            application, activity, [activity](std::optional<RestoringObjects> objects) {
                if (!objects) return;
                for (const auto& object : *objects)
                    if (object) object->restoreUserActivityState(activity);
            });
    }
    // Printed after the delegate returns, so the two lines bracket anything the delegate writes.
    foundation::printLine("app: " + what + " -> " + (handled ? "yes" : "no"));
}

void runMainLoop(Application& application, ApplicationDelegate& delegate, const std::vector<Event>& events,
                 std::istream* input) {
    // Command-line events go first, in order; a null `input` means no stream is read.
    for (const auto& event : events) deliverEvent(application, delegate, event);
    if (input == nullptr) return;
    std::string line;
    // Reserved once; readLine clears the string but keeps its capacity, and its capped appends
    // then need no reallocation.
    line.reserve(maxLineLength);
    bool tooLong = false;
    // lineNumber counts every line, skipped and too-long ones included, so reported numbers match
    // the input's own.
    for (std::size_t lineNumber = 1; readLine(*input, line, tooLong); ++lineNumber) {
        std::string error;
        std::optional<Event> event;
        if (tooLong) error = "line longer than " + std::to_string(maxLineLength) + " bytes";
        else event = parseEventLine(line, error);
        // A skipped line has neither an event nor an error, so nothing is printed for it.
        if (event) deliverEvent(application, delegate, *event);
        else if (!error.empty()) foundation::printError("input line " + std::to_string(lineNumber) + ": " + error);
    }
}

std::string usage(std::string_view program) {
    std::string name(program);
    return "usage: " + name +
           " [--screen WxH] [--containers DIR] [--launch-url URL]\n"
           "       [--open-url URL | --continue-activity TYPE [URL]]...\n"
           "  Launches (with --launch-url: by that URL, which stands in the launch options and is then\n"
           "  opened), delivers the events of the command line in order, then (when standard input is\n"
           "  not a terminal) one event per input line until its end:\n"
           "    open-url URL\n"
           "    continue-activity TYPE [URL]";
}

}  // namespace uikit
