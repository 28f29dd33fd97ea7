// The widget host's drawing commands: an entry drawn as the host would show it, every family,
// scheme and request into one folder, and the URL a tap on the widget opens.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "HostCommand.h"
#include "foundation/Console.h"
#include "foundation/ProgramOutput.h"
#include "ui/Layout.h"
#include "ui/Render.h"

// The process environment, passed unchanged to posix_spawn so that an application launched by the
// tap command inherits the host's variables.
extern char** environ;

namespace widgethost {

namespace {

namespace fs = std::filesystem;

enum class Request { placeholder, snapshot, timeline };
// These names are the values --request accepts, the request shown in a drawing's description, and
// the last part of each gallery file name.
const char* toString(Request r) {
    return r == Request::placeholder ? "placeholder" : r == Request::snapshot ? "snapshot" : "timeline";
}

// The family names the commands take, and the size each is drawn at (a 6.1-inch phone's).
struct FamilyName {
    const char* name;
    ui::WidgetFamily family;
    ui::Size size;
};
// Only these three families can be named on the command line or drawn; a supported family missing
// here gets no name from nameOf, and the gallery skips it.
constexpr FamilyName familyNames[] = {
    {"small", ui::WidgetFamily::systemSmall, {158, 158}},
    {"medium", ui::WidgetFamily::systemMedium, {338, 158}},
    {"large", ui::WidgetFamily::systemLarge, {338, 354}},
};

// A linear search by exact name; it gives null for a name outside the table.
const FamilyName* familyNamed(const std::string& name) {
    for (const auto& f : familyNames)
        if (name == f.name) return &f;
    return nullptr;
}
// The reverse lookup, from family to name and size; it gives null for a family outside the table.
const FamilyName* nameOf(ui::WidgetFamily family) {
    for (const auto& f : familyNames)
        if (family == f.family) return &f;
    return nullptr;
}

// Options of the form --name VALUE, each at most once, only those the command knows.
std::optional<std::map<std::string, std::string>> parseOptions(const char* command, Arguments arguments,
                                                               const std::set<std::string>& known) {
    std::map<std::string, std::string> options;
    // Arguments are read in pairs. For example, ["--scale", "2", "--out", "a.png"] becomes {scale:
    // "2", out: "a.png"}, with the leading dashes dropped from the keys.
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        const std::string& name = arguments[i];
        // A bare value where a name should be, or a name the command does not list, stops the
        // parse at the first offender.
        if (!name.starts_with("--") || !known.contains(name.substr(2))) {
            usageError(std::string(command) + ": unknown option " + name);
            return std::nullopt;
        }
        // A name at the end with no value, or one followed by an empty string, is refused.
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            usageError(std::string(command) + ": " + name + " needs a value");
            return std::nullopt;
        }
        // emplace keeps the first value and reports the clash, so a repeated option is an error
        // rather than the last one winning.
        if (!options.emplace(name.substr(2), arguments[i + 1]).second) {
            usageError(std::string(command) + ": " + name + " given twice");
            return std::nullopt;
        }
    }
    return options;
}

// What one drawing needs; filled from the options with the defaults of the command.
struct Drawing {
    // Commands pass {} for the starting drawing, so these defaults stand for every option that is
    // absent: small, light, timeline, scale 3.
    ui::WidgetFamily family = ui::WidgetFamily::systemSmall;
    ui::ColorScheme scheme = ui::ColorScheme::light;
    Request request = Request::timeline;
    double scale = 3;
    std::optional<ui::Size> size;  // none: the family's
    std::string language;          // empty: from the environment settings
};

// stod stops at the first character it cannot use, so checking that every character was consumed
// rejects "2x" or "3 ". isfinite rejects "inf" and "nan". Empty or out-of-range text throws, and
// the catch turns that into nothing.
std::optional<double> number(const std::string& text) {
    try {
        std::size_t used = 0;
        double v = std::stod(text, &used);
        if (used != text.size() || !std::isfinite(v)) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

// Reads the drawing options that are present; a usage error (and nothing) for a bad value.
std::optional<Drawing> drawingOptions(const char* command, const Host& host,
                                      const std::map<std::string, std::string>& options, Drawing drawing) {
    auto bad = [&](const std::string& why) {
        usageError(std::string(command) + ": " + why);
        return std::nullopt;
    };
    // A family must both be in the table and be one of the widget's supported families.
    if (auto f = options.find("family"); f != options.end()) {
        const FamilyName* family = familyNamed(f->second);
        if (!family) return bad("unknown family " + f->second + " (small or medium)");
        const auto& supported = host.widget.supportedFamilies();
        if (std::find(supported.begin(), supported.end(), family->family) == supported.end())
            return bad("the widget does not support the " + f->second + " family");
        drawing.family = family->family;
    }
    if (auto s = options.find("scheme"); s != options.end()) {
        if (s->second == "light") drawing.scheme = ui::ColorScheme::light;
        else if (s->second == "dark") drawing.scheme = ui::ColorScheme::dark;
        else return bad("unknown scheme " + s->second + " (light or dark)");
    }
    if (auto r = options.find("request"); r != options.end()) {
        if (r->second == "placeholder") drawing.request = Request::placeholder;
        else if (r->second == "snapshot") drawing.request = Request::snapshot;
        else if (r->second == "timeline") drawing.request = Request::timeline;
        else return bad("unknown request " + r->second + " (placeholder, snapshot or timeline)");
    }
    if (auto s = options.find("scale"); s != options.end()) {
        auto scale = number(s->second);
        // The scale must satisfy 0 < scale ≤ 8; "0", "-1", "9" and "abc" all fail here.
        if (!scale || *scale <= 0 || *scale > 8) return bad("--scale takes a number above 0 and at most 8");
        drawing.scale = *scale;
    }
    if (auto s = options.find("size"); s != options.end()) {
        double w = 0, h = 0;
        // The text is split at the first 'x'. For "338x158" that gives 338 and 158. "338x" leaves
        // an empty height that number refuses, and "1x2x3" leaves "2x3", which fails the
        // whole-text check.
        auto x = s->second.find('x');
        auto width = x == std::string::npos ? std::nullopt : number(s->second.substr(0, x));
        auto height = x == std::string::npos ? std::nullopt : number(s->second.substr(x + 1));
        if (width) w = *width;
        if (height) h = *height;
        if (!width || !height || w <= 0 || h <= 0 || w > 2000 || h > 2000)
            return bad("--size takes WIDTHxHEIGHT in points, each above 0 and at most 2000");
        drawing.size = ui::Size{w, h};
    }
    if (auto l = options.find("language"); l != options.end()) drawing.language = l->second;
    // The renderer draws at most maximumImageSide pixels a side: a larger drawing is refused,
    // never cropped.
    const ui::Size points = drawing.size ? *drawing.size : nameOf(drawing.family)->size;
    // Subtracting 1e-9 before ceil keeps a product that floating point lands a hair above a whole
    // number from gaining a pixel. For example, 158 × 3 gives 474 pixels, and 338 × 354 at scale 8
    // gives 2704 × 2832.
    const double width = std::ceil(points.width * drawing.scale - 1e-9), height = std::ceil(points.height * drawing.scale - 1e-9);
    if (width > ui::maximumImageSide || height > ui::maximumImageSide) {
        char text[160];
        // snprintf cuts the message to fit the 160-byte buffer instead of overrunning it.
        std::snprintf(text, sizeof text, "%gx%g points at scale %g are %gx%g pixels; the widget is drawn at most %d pixels a side",
                      points.width, points.height, drawing.scale, width, height, ui::maximumImageSide);
        return bad(text);
    }
    return drawing;
}

// The entry the host would draw for the request.
std::optional<widgetkit::AnyTimelineEntry> entryFor(const Host& host, const Drawing& drawing) {
    // The host's context is copied and then given this drawing's family and size, so the provider
    // answers for what will actually be drawn.
    widgetkit::TimelineProviderContext context = host.context;
    context.family = drawing.family;
    context.displaySize = drawing.size ? *drawing.size : nameOf(drawing.family)->size;
    std::optional<widgetkit::AnyTimelineEntry> entry;
    switch (drawing.request) {
        case Request::placeholder: entry = host.widget.placeholder(context); break;
        case Request::snapshot:
            // The entry is captured by reference into a local, so only a completion called before
            // getSnapshot returns is seen; otherwise the entry stays empty.
            host.widget.getSnapshot(context, [&](widgetkit::AnyTimelineEntry e) { entry = std::move(e); });
            break;
        case Request::timeline:
            host.widget.getTimeline(context, [&](const widgetkit::Timeline<widgetkit::AnyTimelineEntry>& t) {
                // Only the timeline's first entry is drawn; an empty timeline yields no entry.
                if (!t.entries.empty()) entry = t.entries.front();
            });
            break;
    }
    // Every caller turns a missing entry into exit status 1, so this line is the only explanation
    // the user sees.
    if (!entry) std::cerr << "widget-host: the provider gave no " << toString(drawing.request) << " entry\n";
    return entry;
}

// An empty language is passed through unchanged, which per the Drawing field means the environment
// settings choose it.
ui::Environment environmentFor(const Drawing& drawing) {
    ui::Environment env;
    env.colorScheme = drawing.scheme;
    env.widgetFamily = drawing.family;
    env.displayScale = drawing.scale;
    env.language = drawing.language;
    return env;
}

// This is the same choice entryFor and drawingOptions make: the --size override if given,
// otherwise the family's point size.
ui::Size sizeOf(const Drawing& drawing) { return drawing.size ? *drawing.size : nameOf(drawing.family)->size; }

// The entry as the home screen shows it: laid out in the widget's size whatever its content asks,
// and clipped to the widget's rounded shape, so the root of the tree is the widget's own frame.
ui::View hosted(const ui::View& content, ui::Size size) {
    constexpr double widgetCornerRadius = 16;
    // Because the frame is forced to the widget's size, the layout's root is always exactly that
    // size, whatever the content asks for.
    return content.frame(size.width, size.height)
        .clipShape(ui::RoundedRectangle(widgetCornerRadius, ui::RoundedCornerStyle::continuous));
}

// Replaces the file whole or not at all; an error on standard error when it cannot.
bool writeText(const fs::path& path, const std::string& text) {
    // A present error value means the file was not replaced; the result is true only on success.
    auto error = foundation::replaceFile(path, text);
    if (error) std::cerr << "widget-host: cannot write " << path.string() << ": " << *error << "\n";
    return !error;
}

// Draws the entry for the request into a PNG (and its laid-out tree as JSON); a description of the
// drawing, or nothing after an error on standard error.
std::optional<Json> draw(const Host& host, const Drawing& drawing, const fs::path& png, const std::optional<fs::path>& tree) {
    auto entry = entryFor(host, drawing);
    if (!entry) return std::nullopt;
    const ui::Size size = sizeOf(drawing);
    // The size passed is in points; the scale travels in the environment, and the PNG's pixel size
    // follows from both.
    ui::RenderResult result = ui::renderToPNG(hosted(host.widget.content(*entry), size), environmentFor(drawing), size, png.string());
    if (result.error) {
        std::cerr << "widget-host: cannot write " << png.string() << ": " << *result.error << "\n";
        return std::nullopt;
    }
    // The tree is written after the PNG, so a failure here reports an error even though the image
    // has already been drawn.
    if (tree && !writeText(*tree, ui::toJSON(result.layout).dump(1) + "\n")) return std::nullopt;
    Json description{{"family", nameOf(drawing.family)->name},
                     {"scheme", ui::toString(drawing.scheme)},
                     {"request", toString(drawing.request)},
                     {"size", {size.width, size.height}},
                     {"scale", drawing.scale},
                     {"image", png.string()}};
    if (tree) description["tree"] = tree->string();
    // The key is always present: null when no view in the tree sets a widget URL.
    description["widgetURL"] = result.widgetURL ? Json(*result.widgetURL) : Json();
    return description;
}

}  // namespace

int renderCommand(const Host& host, Arguments arguments) {
    auto options = parseOptions("render", arguments, {"family", "scheme", "request", "scale", "size", "out", "tree", "language"});
    if (!options) return 2;
    // --scheme is required here even though Drawing has a default; --request, --scale and --size
    // may be left out.
    for (const char* required : {"family", "scheme", "out"})
        if (!options->contains(required)) return usageError(std::string("render: --") + required + " is required");
    auto drawing = drawingOptions("render", host, *options, {});
    if (!drawing) return 2;
    std::optional<fs::path> tree;
    if (auto t = options->find("tree"); t != options->end()) tree = t->second;
    // The path in --out is passed as given, so the description's image field reports it in the
    // same form.
    auto description = draw(host, *drawing, options->at("out"), tree);
    if (!description) return 1;
    foundation::printLine(description->dump(2));
    return 0;
}

int galleryCommand(const Host& host, Arguments arguments) {
    // The gallery accepts no family, scheme or request, because it loops over all of them;
    // drawingOptions therefore checks only scale and language against the default small family.
    auto options = parseOptions("gallery", arguments, {"out", "scale", "language"});
    if (!options) return 2;
    if (!options->contains("out")) return usageError("gallery: --out is required");
    auto base = drawingOptions("gallery", host, *options, {});
    if (!base) return 2;
    const fs::path folder = options->at("out");
    std::error_code error;
    // The error code form does not throw. The directory check also catches a path that already
    // exists as a plain file.
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder)) {
        std::cerr << "widget-host: cannot make the folder " << folder.string() << ": " << error.message() << "\n";
        return 1;
    }

    Json index = Json::array();
    std::string html =
        "<!doctype html>\n<meta charset=\"utf-8\">\n<title>Widget gallery</title>\n"
        "<style>body{font-family:sans-serif;background:#888}figure{display:inline-block;margin:12px}"
        "img{width:auto;height:auto;max-width:none}figcaption{font-size:12px}</style>\n";
    // Each listed family is drawn in 2 schemes × 3 requests. For example, a widget with two
    // families yields 12 PNGs and 12 tree files.
    for (ui::WidgetFamily family : host.widget.supportedFamilies()) {
        if (!nameOf(family)) continue;
        for (ui::ColorScheme scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
            html += "<section>\n";
            for (Request request : {Request::placeholder, Request::snapshot, Request::timeline}) {
                Drawing drawing = *base;
                drawing.family = family;
                drawing.scheme = scheme;
                drawing.request = request;
                // The family name, scheme and request are joined with hyphens, and that name is
                // shared by the PNG, the JSON tree and the caption.
                const std::string name =
                    std::string(nameOf(family)->name) + "-" + ui::toString(scheme) + "-" + toString(request);
                auto description = draw(host, drawing, folder / (name + ".png"), folder / (name + ".json"));
                // The first failed drawing aborts the gallery; files already drawn stay, and no
                // index is written.
                if (!description) return 1;
                (*description)["image"] = name + ".png";
                (*description)["tree"] = name + ".json";
                // The index holds file names relative to the folder, matching the HTML's src
                // attributes, rather than the full paths draw reported.
                index.push_back(*description);
                const ui::Size size = sizeOf(drawing);
                // The width and height attributes carry the size in points, truncated to whole
                // numbers.
                html += "<figure><img src=\"" + name + ".png\" width=\"" + std::to_string(int(size.width)) +
                        "\" height=\"" + std::to_string(int(size.height)) + "\"><figcaption>" + name +
                        "</figcaption></figure>\n";
            }
            html += "</section>\n";
        }
    }
    // index.json is written first; if it fails, the short-circuit skips index.html.
    if (!writeText(folder / "index.json", index.dump(2) + "\n") || !writeText(folder / "index.html", html)) return 1;
    // The full path of each image is printed in drawing order, then the HTML index.
    for (const auto& item : index) foundation::printLine((folder / item["image"].get<std::string>()).string());
    foundation::printLine((folder / "index.html").string());
    return 0;
}

int tapCommand(const Host& host, Arguments arguments) {
    // Tap draws nothing, so it takes no --scale, --size, --out or --tree; the scale stays at its
    // default of 3.
    auto options = parseOptions("tap", arguments, {"family", "scheme", "request", "language", "app"});
    if (!options) return 2;
    auto drawing = drawingOptions("tap", host, *options, {});
    if (!drawing) return 2;
    auto entry = entryFor(host, *drawing);
    if (!entry) return 1;
    const ui::Environment env = environmentFor(*drawing);
    // The view is resolved against the environment and laid out at the widget's size without
    // rendering, and the URL is read from that laid-out tree.
    const auto laidOut = ui::layout(ui::resolve(hosted(host.widget.content(*entry), sizeOf(*drawing)), env), sizeOf(*drawing));
    const auto url = ui::widgetURL(laidOut);
    if (!url) {
        std::cerr << "widget-host: a tap on the widget opens nothing: its view has no widget URL\n";
        return 1;
    }
    // The URL is printed even when --app is given, before the application runs.
    foundation::printLine(*url);
    auto app = options->find("app");
    if (app == options->end()) return 0;

    // A tap usually starts the application cold: it is launched by the URL, which stands in its
    // launch options and is then opened. The URL goes to it as one argument, with no shell
    // between, and it is given the host's app-group containers, so both see the same shared store.
    std::vector<std::string> argv{app->second};
    // --containers is passed on only when the host itself was given one.
    if (host.containers) argv.insert(argv.end(), {"--containers", host.containers->string()});
    argv.insert(argv.end(), {"--launch-url", *url});
    std::vector<char*> raw;
    // The pointers point into the strings in argv, so argv must outlive the spawn. The list is
    // ended by the null pointer that posix_spawn expects.
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    // Flushing first keeps the printed URL ahead of anything the child writes to the same output.
    std::cout.flush();
    pid_t child = 0;
    // posix_spawn takes the path as given, with no PATH search. It returns an error number rather
    // than setting errno, which is why that value is the one formatted.
    if (int failure = ::posix_spawn(&child, app->second.c_str(), nullptr, nullptr, raw.data(), environ)) {
        std::cerr << "widget-host: cannot run " << foundation::escaped(app->second) << ": " << std::strerror(failure) << "\n";
        return 1;
    }
    int status = 0;
    // A wait interrupted by a signal is retried; any other failure gives up on the child.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) {
            std::cerr << "widget-host: lost " << foundation::escaped(app->second) << ": " << std::strerror(errno) << "\n";
            return 1;
        }
    // The application's own exit status becomes the host's, while death by a signal becomes 1.
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    std::cerr << "widget-host: " << foundation::escaped(app->second) << " ended by signal " << WTERMSIG(status) << "\n";
    return 1;
}

}  // namespace widgethost
