#pragma once
// The first drawing step: a view tree with its components' bodies asked for, localizable texts
// looked up and formatted, and fonts and colours settled, as plain data.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/View.h"

namespace ui {

namespace resolved {

struct Empty {};
struct Text {
    std::string string;
    Font font;
    Color color;
    std::optional<int> lineLimit;
};
struct Symbol {
    std::string name;
    std::optional<char32_t> codepoint;  // none: unknown name, drawn as a placeholder
    Font font;
    Color color;
};
struct Bitmap {
    uikit::Image image;
    bool resizable = false;
};
struct ShapeFill {
    Shape shape;
    Color color;
    std::optional<double> strokeWidth;  // none: filled
};
struct Gradient {
    std::vector<Color> colors;
    UnitPoint start;
    UnitPoint end;
};
struct ColorFill {
    Color color;
};
struct Spacer {
    double minLength = defaultSpacerMinLength;
    std::optional<Axis> axis;  // the axis of the stack it stands in
};
struct Stack {
    enum class Kind { vertical, horizontal, overlay } kind = Kind::vertical;
    Alignment alignment;
    double spacing = defaultStackSpacing;
};
struct Padding {
    EdgeInsets insets;
};
struct Frame {
    std::optional<double> width, height;
    Alignment alignment;
};
struct FlexibleFrame {
    FlexibleFrameOptions options;
};
struct FixedSize {
    bool horizontal = true, vertical = true;
};
// children: the content, then the decoration.
struct Decoration {
    Alignment alignment;
    bool overlay = false;
};
struct Clip {
    Shape shape;
};
struct Opacity {
    double opacity = 1;
};
struct AspectRatio {
    std::optional<double> ratio;
    ContentMode mode = ContentMode::fit;
};

using Kind = std::variant<Empty, Text, Symbol, Bitmap, ShapeFill, Gradient, ColorFill, Spacer, Stack, Padding, Frame,
                          FlexibleFrame, FixedSize, Decoration, Clip, Opacity, AspectRatio>;

}  // namespace resolved

struct ResolvedView {
    resolved::Kind kind;
    std::vector<ResolvedView> children;
    double layoutPriority = 0;
    std::optional<std::string> widgetURL;
    std::vector<std::string> components;  // the components this view is the body of, outermost first
};

// Never fails; an empty view resolves to resolved::Empty.
ResolvedView resolve(const View& view, const Environment& environment);

nlohmann::json toJSON(const ResolvedView& view);

// Shared by the dumps.
nlohmann::json toJSON(const Color& color);
nlohmann::json toJSON(const Font& font);
nlohmann::json toJSON(const Shape& shape);
nlohmann::json toJSON(const Alignment& alignment);

}  // namespace ui
