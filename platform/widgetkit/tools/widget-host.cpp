// widget-host: the widget host of this platform. It loads a widget extension, calls its exported
// `main` (which registers the extension's widget bundle), takes the bundle's first widget and
// answers one request with JSON on standard output, or draws the widget.
//
//   widget-host [--containers DIR] [--extension PATH] COMMAND [ARGUMENTS]
//
// The extension is CorvaloWidgetExtension.so beside this program unless --extension names one;
// its string tables (<language>.lproj/Localizable.strings) are looked for beside it.
// Errors go to standard error; the exit status is 1 for a failed command and 2 for bad usage.
#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "foundation/AppGroup.h"
#include "HostCommand.h"
#include "foundation/Console.h"
#include "foundation/ProgramOutput.h"
#include "ui/LocalizedString.h"
#include "widgetkit/WidgetBundle.h"

using namespace widgethost;

namespace {

struct Command {
    const char* name;
    const char* help;
    std::function<int(const Host&, Arguments)> run;
};

void print(const Json& json) { foundation::printLine(json.dump(2)); }

int takesNoArguments(const char* command, Arguments arguments) {
    return arguments.empty() ? 0 : usageError(std::string(command) + " takes no arguments");
}

Json timelineJSON(const widgetkit::Timeline<widgetkit::AnyTimelineEntry>& timeline) {
    Json json{{"entries", Json::array()}};
    for (const auto& entry : timeline.entries) json["entries"].push_back(entry.json());
    switch (timeline.policy.kind()) {
        case widgetkit::TimelineReloadPolicy::Kind::after:
            json["reloadAfter"] = foundation::iso8601(*timeline.policy.date());
            break;
        case widgetkit::TimelineReloadPolicy::Kind::atEnd: json["reloadPolicy"] = "atEnd"; break;
        case widgetkit::TimelineReloadPolicy::Kind::never: json["reloadPolicy"] = "never"; break;
    }
    return json;
}

// Every command of the host; a new one goes here.
const std::vector<Command>& commands() {
    static const std::vector<Command> list{
        {"placeholder", "the placeholder entry",
         [](const Host& host, Arguments arguments) {
             if (int status = takesNoArguments("placeholder", arguments)) return status;
             print(host.widget.placeholder(host.context).json());
             return 0;
         }},
        {"snapshot", "a snapshot entry",
         [](const Host& host, Arguments arguments) {
             if (int status = takesNoArguments("snapshot", arguments)) return status;
             std::optional<Json> entry;
             host.widget.getSnapshot(host.context, [&](widgetkit::AnyTimelineEntry e) { entry = e.json(); });
             if (!entry) return std::cerr << "widget-host: the provider gave no snapshot\n", 1;
             print(*entry);
             return 0;
         }},
        {"timeline", "a timeline and its reload policy",
         [](const Host& host, Arguments arguments) {
             if (int status = takesNoArguments("timeline", arguments)) return status;
             std::optional<Json> timeline;
             host.widget.getTimeline(host.context, [&](const widgetkit::Timeline<widgetkit::AnyTimelineEntry>& t) {
                 timeline = timelineJSON(t);
             });
             if (!timeline) return std::cerr << "widget-host: the provider gave no timeline\n", 1;
             print(*timeline);
             return 0;
         }},
        {"describe", "the widget's kind, display name, description and families [--language L]",
         [](const Host& host, Arguments arguments) {
             std::string language;
             if (arguments.size() == 2 && arguments[0] == "--language" && !arguments[1].empty()) language = arguments[1];
             else if (!arguments.empty()) return usageError("describe takes only --language L");
             Json families = Json::array();
             for (auto family : host.widget.supportedFamilies()) families.push_back(ui::toString(family));
             print(Json{{"kind", host.widget.kind()},
                        {"displayName", ui::localizedString(host.widget.displayName(), language)},
                        {"description", ui::localizedString(host.widget.description(), language)},
                        {"families", families}});
             return 0;
         }},
        {"render",
         "an entry drawn into a PNG: --family small|medium --scheme light|dark --out FILE.png\n"
         "               [--request placeholder|snapshot|timeline] [--scale N] [--size WxH] [--tree FILE.json]\n"
         "               [--language L]",
         renderCommand},
        {"gallery", "every family, scheme and request drawn into a folder with an index: --out DIR [--scale N]\n"
                    "               [--language L]",
         galleryCommand},
        {"tap", "the URL a tap on the widget opens; with --app PATH, that program run with --launch-url URL (a cold start)\n"
                "               [--family small|medium] [--scheme light|dark] [--request R] [--language L]",
         tapCommand},
    };
    return list;
}

}  // namespace

int widgethost::usageError(const std::string& message) {
    // Usage errors quote the arguments as they came: escaped, so none reaches the terminal raw.
    std::cerr << "widget-host: " << foundation::escaped(message) << "\n"
              << "usage: widget-host [--containers DIR] [--extension PATH] COMMAND\ncommands:\n";
    for (const auto& command : commands()) std::cerr << "  " << std::left << std::setw(13) << command.name << command.help << "\n";
    return 2;
}

namespace {

std::filesystem::path programFolder() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : self.parent_path();
}

// Loads the extension and runs its main; the widget bundle it registered, or an error.
std::optional<widgetkit::WidgetConfiguration> loadExtension(const std::filesystem::path& path) {
    auto fail = [&](const std::string& why) {
        std::cerr << "widget-host: cannot load the extension " << foundation::escaped(path.string()) << ": "
                  << foundation::escaped(why) << "\n";
        return std::nullopt;
    };
    widgetkit::clearRegisteredWidgetBundle();
    // Never closed: the registered bundle holds objects of the extension's code.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return fail(::dlerror());
    auto* extensionMain = reinterpret_cast<int (*)()>(::dlsym(handle, "main"));
    if (!extensionMain) return fail("it exports no main");
    if (int status = extensionMain(); status != 0) return fail("its main returned " + std::to_string(status));
    auto bundle = widgetkit::registeredWidgetBundle();
    if (!bundle) return fail("it registered no widget bundle");
    if (bundle->widgets().empty()) return fail("its widget bundle holds no widget");
    return bundle->widgets().front();
}

int run(int argc, char** argv) {
    // Blocks of a megabyte or more (the photo's text and bytes as the store and the avatar read
    // them) go straight to the system and back the moment they are freed, rather than staying in
    // the heap for the rest of the drawing.
    ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<foundation::AppGroupContainersOverride> containers;
    std::optional<std::filesystem::path> containersFolder;
    std::filesystem::path extension = programFolder() / "CorvaloWidgetExtension.so";
    std::size_t next = 0;
    while (next < args.size() && args[next].starts_with("--")) {
        const auto& option = args[next];
        if (option != "--containers" && option != "--extension") return usageError("unknown option " + option);
        if (next + 1 >= args.size() || args[next + 1].empty()) return usageError(option + " needs a value");
        if (option == "--containers") {
            containersFolder = args[next + 1];
            containers.emplace(args[next + 1]);
        }
        else extension = args[next + 1];
        next += 2;
    }
    if (next >= args.size()) return usageError("no command");
    const auto found = std::find_if(commands().begin(), commands().end(),
                                    [&](const Command& c) { return args[next] == c.name; });
    if (found == commands().end()) return usageError("unknown command " + args[next]);

    auto widget = loadExtension(extension);
    if (!widget) return 1;
    ui::StringTables::setBundleDirectory(std::filesystem::absolute(extension).parent_path());
    const Host host{*widget, widgetkit::TimelineProviderContext{.displaySize = {158, 158}}, containersFolder};
    return found->run(host, Arguments(args).subspan(next + 1));
}

}  // namespace

int main(int argc, char** argv) { return foundation::finishStandardOutput("widget-host", run(argc, argv)); }
