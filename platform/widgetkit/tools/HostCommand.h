#pragma once
// What the widget host's commands share: the loaded widget and the host's usage errors.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>

#include "widgetkit/WidgetConfiguration.h"

namespace widgethost {

using Json = nlohmann::ordered_json;
using Arguments = std::span<const std::string>;

struct Host {
    widgetkit::WidgetConfiguration widget;
    widgetkit::TimelineProviderContext context;
    std::optional<std::filesystem::path> containers;  // as given with --containers
};

// Prints the message and the usage to standard error; gives the exit status for bad usage (2).
int usageError(const std::string& message);

// The commands that draw the widget (DrawingCommands.cpp).
int renderCommand(const Host& host, Arguments arguments);
int galleryCommand(const Host& host, Arguments arguments);
int tapCommand(const Host& host, Arguments arguments);

}  // namespace widgethost
