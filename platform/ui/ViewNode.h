/*
 * Holds the plain data inside each View. ViewNode wraps a variant of content kinds, and
 * node::Modified pairs a child View with one Modifier, so a modifier chain is a series of nested
 * Modified nodes that ends in a content kind. Every struct has ==, so whole trees compare by
 * value: defaulted operators compare members in declaration order, and child Views compare through
 * View::operator==.
 */
#pragma once
// What a View holds: one of the built-in kinds. Read by the resolve step; views are built with the
// types of View.h.
#include <tuple>
#include <variant>

#include "ui/View.h"

namespace ui {

namespace node {

struct Empty {
    bool operator==(const Empty&) const = default;
};
// When verbatim is true, the key's text is shown as given and never looked up or formatted.
struct Text {
    LocalizedStringKey key;
    bool verbatim = false;
    bool operator==(const Text&) const = default;
};
struct Symbol {
    std::string name;
    bool operator==(const Symbol&) const = default;
};
struct Bitmap {
    uikit::Image image;
    bool resizable = false;
    bool operator==(const Bitmap&) const = default;
};
// Text is never looked up or formatted; only the two optionals vary. The ShapeView constructor
// leaves both unset, fill sets only color, and stroke sets both.
struct ShapeFill {
    Shape shape;
    std::optional<Color> color;  // none: the foreground colour
    std::optional<double> strokeWidth;  // none: filled
    bool operator==(const ShapeFill&) const = default;
};
struct Gradient {
    std::vector<Color> colors;
    UnitPoint start;
    UnitPoint end;
    bool operator==(const Gradient&) const = default;
};
struct ColorFill {
    Color color;
    bool operator==(const ColorFill&) const = default;
};
struct Spacer {
    std::optional<double> minLength;
    bool operator==(const Spacer&) const = default;
};
// alignment always holds both axes. VStack and HStack fill one axis from their options and fix the
// other at centre; spacing is always unset for an overlay stack.
struct Stack {
    enum class Kind { vertical, horizontal, overlay } kind = Kind::vertical;
    Alignment alignment;
    std::optional<double> spacing;
    std::vector<View> children;
    bool operator==(const Stack&) const = default;
};
// Two components are equal only when equals says so, and for a component type without == that
// happens only when both point at the same holder.
struct Component {
    std::shared_ptr<const View::ComponentBase> component;
    bool operator==(const Component& o) const { return component->equals(*o.component); }
};

struct Padding {
    EdgeInsets insets;
    bool operator==(const Padding&) const = default;
};
struct Frame {
    std::optional<double> width, height;
    Alignment alignment;
    bool operator==(const Frame&) const = default;
};
// Written by hand because FlexibleFrameOptions declares no ==. std::tie compares the seven fields
// in order.
struct FlexibleFrame {
    FlexibleFrameOptions options;
    bool operator==(const FlexibleFrame& o) const {
        auto t = [](const FlexibleFrameOptions& f) {
            return std::tie(f.minWidth, f.idealWidth, f.maxWidth, f.minHeight, f.idealHeight, f.maxHeight,
                            f.alignment);
        };
        return t(options) == t(o.options);
    }
};
struct FixedSize {
    bool horizontal = true, vertical = true;
    bool operator==(const FixedSize&) const = default;
};
struct LayoutPriority {
    double priority = 0;
    bool operator==(const LayoutPriority&) const = default;
};
struct LineLimit {
    std::optional<int> lines;
    bool operator==(const LineLimit&) const = default;
};
struct ForegroundColor {
    Color color;
    bool operator==(const ForegroundColor&) const = default;
};
struct FontModifier {
    Font font;
    bool operator==(const FontModifier&) const = default;
};
struct Decoration {
    View view;
    Alignment alignment;
    bool overlay = false;  // false: background
    bool operator==(const Decoration&) const = default;
};
struct Clip {
    Shape shape;
    bool operator==(const Clip&) const = default;
};
struct Opacity {
    double opacity = 1;
    bool operator==(const Opacity&) const = default;
};
struct AspectRatio {
    std::optional<double> ratio;
    ContentMode mode = ContentMode::fit;
    bool operator==(const AspectRatio&) const = default;
};
struct WidgetURL {
    std::string url;
    bool operator==(const WidgetURL&) const = default;
};

using Modifier = std::variant<Padding, Frame, FlexibleFrame, FixedSize, LayoutPriority, LineLimit, ForegroundColor,
                              FontModifier, Decoration, Clip, Opacity, AspectRatio, WidgetURL>;

// content is the view the modifier applies to; chaining modifiers nests these nodes.
struct Modified {
    View content;
    Modifier modifier;
    bool operator==(const Modified&) const = default;
};

}  // namespace node

// Empty is the variant's first alternative, so a default-constructed ViewNode is the empty kind.
struct ViewNode {
    std::variant<node::Empty, node::Text, node::Symbol, node::Bitmap, node::ShapeFill, node::Gradient, node::ColorFill,
                 node::Spacer, node::Stack, node::Component, node::Modified>
        kind;
    bool operator==(const ViewNode&) const = default;
};

}  // namespace ui
