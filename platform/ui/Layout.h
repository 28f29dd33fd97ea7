#pragma once
// The second drawing step: frames for a resolved tree, as plain data.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "ui/Resolve.h"
#include "ui/TextEngine.h"

namespace ui {

struct LayoutNode {
    Rect frame;                    // in points, in the coordinates of the canvas
    resolved::Kind kind;           // what to draw (texts: see `lines`)
    std::vector<TextLine> lines;   // a text's lines, relative to `frame`'s top-left corner
    std::vector<LayoutNode> children;
    std::optional<std::string> widgetURL;
    std::vector<std::string> components;
};

// Lays the tree out in a canvas of `size`: the root is offered the whole canvas and centred in it.
LayoutNode layout(const ResolvedView& root, Size canvas);

// The size a view takes when offered `proposal`.
Size sizeThatFits(const ResolvedView& view, ProposedSize proposal);

// The widget URL of the drawn tree: the outermost one; among siblings, the first in drawing order.
std::optional<std::string> widgetURL(const LayoutNode& root);

nlohmann::json toJSON(const LayoutNode& node);

}  // namespace ui
