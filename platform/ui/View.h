#pragma once
// The declarative view framework.
//
// A view is a small immutable value: a text, an image, a shape, a gradient, a colour, a spacer, a
// stack of views, a view with a modifier, or a component of the application. Views are built like
// their counterparts in the phone's declarative framework, with designated initialisers standing
// in for argument labels:
//
//     View body(const Environment& env) const {
//         return HStack({.alignment = VerticalAlignment::center, .spacing = 4}, {
//                    Circle().fill(dot).frame(6, 6).fixedSize(),
//                    Text::verbatim(title).font(Font::system(9)).lineLimit(1).layoutPriority(1),
//                    Text("%lld item%@ today", {count, suffix}).font(Font::system(9, Font::Weight::medium)),
//                    showTime ? View(Text::verbatim(time)) : View(),   // View() takes no space
//                })
//             .padding(Edges::vertical, 2)
//             .widgetURL("corvalo://home");
//     }
//
// Components: any type with `View body(const Environment&) const` converts to a View; its body is
// asked for when the tree is resolved, with the environment the component is drawn in.
// Texts: `Text::verbatim(s)` shows s unchanged; `Text("key")` and `Text("format %lld", {n})` are
// looked up in the string tables (see LocalizedString.h). A std::string never becomes a key by
// itself: write `Text(LocalizedStringKey(s))` to look one up.
// Empty content: `View()` and an empty `std::optional<View>` take no space at all (stacks skip them
// and their spacing); a modified empty view stays empty.
// Environment-like modifiers (font, foregroundColor, lineLimit) reach every view inside; the
// innermost one wins. `widgetURL`: the outermost one in the tree wins (see Layout.h, widgetURL).
//
// Drawing goes through three steps, each with plain-data output that dumps to JSON:
//     resolve(view, environment)  → ResolvedView    (Resolve.h: texts looked up, colours and fonts set)
//     layout(resolved, size)      → LayoutNode      (Layout.h: frames, text lines)
//     render(layout, cairo)                          (Render.h: draws, never changes the layout)
// `renderToPNG` (Render.h) runs all three for a view and writes a PNG.
#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "ui/Color.h"
#include "ui/Environment.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/LocalizedString.h"
#include "uikit/Image.h"

namespace ui {

class View;

template <class T>
concept Component = requires(const T& component, const Environment& environment) {
    { component.body(environment) } -> std::convertible_to<View>;
};

enum class RoundedCornerStyle { circular, continuous };

// The outline of a shape within a rectangle.
struct Shape {
    enum class Kind { rectangle, roundedRectangle, circle, capsule };
    Kind kind = Kind::rectangle;
    double cornerRadius = 0;
    RoundedCornerStyle style = RoundedCornerStyle::circular;

    static constexpr Shape rectangle() { return {Kind::rectangle}; }
    static constexpr Shape circle() { return {Kind::circle}; }
    static constexpr Shape capsule(RoundedCornerStyle s = RoundedCornerStyle::circular) {
        return {Kind::capsule, 0, s};
    }
    static constexpr Shape roundedRectangle(double radius, RoundedCornerStyle s = RoundedCornerStyle::circular) {
        return {Kind::roundedRectangle, radius, s};
    }
    constexpr bool operator==(const Shape&) const = default;
};

struct FrameOptions {
    std::optional<double> width;
    std::optional<double> height;
    Alignment alignment = Alignment::center;
};

// A frame between limits: `frame({.maxWidth = infinity, .alignment = Alignment::leading})`.
struct FlexibleFrameOptions {
    std::optional<double> minWidth, idealWidth, maxWidth;
    std::optional<double> minHeight, idealHeight, maxHeight;
    Alignment alignment = Alignment::center;
};

struct ViewNode;

class View {
public:
    // The empty view: takes no space, draws nothing.
    View();
    // Only an optional view itself (not what converts to one), so that nothing else converts twice.
    template <class Optional>
        requires std::same_as<Optional, std::optional<View>>
    View(const Optional& content) : View(content ? *content : View()) {}
    // A colour fills the space it is offered.
    View(const Color& color);
    template <Component C>
    View(C component);

    View padding(double length = 16) const;
    View padding(Edges edges, double length = 16) const;
    View padding(EdgeInsets insets) const;
    // Exactly that width and/or height; the content is proposed that size and aligned in it.
    View frame(std::optional<double> width, std::optional<double> height,
               Alignment alignment = Alignment::center) const;
    View frame(const FrameOptions& options) const;
    View frame(const FlexibleFrameOptions& options) const;
    // The ideal size on the chosen axes, whatever is offered.
    View fixedSize(bool horizontal = true, bool vertical = true) const;
    View layoutPriority(double priority) const;
    // At most that many lines for the texts inside, the last one shortened with "…"; no value: no limit.
    View lineLimit(std::optional<int> lines) const;
    View foregroundColor(const Color& color) const;
    View font(const Font& font) const;
    View background(const View& view, Alignment alignment = Alignment::center) const;
    View overlay(const View& view, Alignment alignment = Alignment::center) const;
    View clipShape(const Shape& shape) const;
    View clipped() const { return clipShape(Shape::rectangle()); }
    View opacity(double opacity) const;
    // Keeps the ratio of width to height (no value: the content's ideal ratio), fitting the space
    // offered or covering it.
    View aspectRatio(std::optional<double> ratio, ContentMode mode) const;
    View aspectRatio(ContentMode mode) const { return aspectRatio(std::nullopt, mode); }
    View scaledToFill() const { return aspectRatio(ContentMode::fill); }
    View scaledToFit() const { return aspectRatio(ContentMode::fit); }
    // The URL the widget host opens in the application on a tap anywhere on the widget.
    View widgetURL(std::string url) const;

    bool isEmpty() const;
    const ViewNode& node() const { return *node_; }
    bool operator==(const View& other) const;

    // What a component becomes: its body at resolve time.
    struct ComponentBase {
        virtual ~ComponentBase() = default;
        virtual View body(const Environment& environment) const = 0;
        virtual bool equals(const ComponentBase& other) const = 0;
        virtual const std::type_info& type() const = 0;
    };

protected:
    explicit View(std::shared_ptr<const ViewNode> node) : node_(std::move(node)) {}
    static View fromComponent(std::shared_ptr<const ComponentBase> component);

private:
    std::shared_ptr<const ViewNode> node_;
};

template <Component C>
View::View(C component) {
    struct Holder final : ComponentBase {
        explicit Holder(C c) : value(std::move(c)) {}
        View body(const Environment& environment) const override { return View(value.body(environment)); }
        bool equals(const ComponentBase& other) const override {
            if (this == &other) return true;
            if constexpr (std::equality_comparable<C>) {
                auto* o = dynamic_cast<const Holder*>(&other);
                return o && o->value == value;
            } else {
                return false;
            }
        }
        const std::type_info& type() const override { return typeid(C); }
        C value;
    };
    *this = fromComponent(std::make_shared<Holder>(std::move(component)));
}

class Text : public View {
public:
    // Looked up in the string tables; with values, the key is a format (see LocalizedString.h).
    Text(LocalizedStringKey key);
    Text(const char* format, std::vector<FormatArgument> arguments);
    Text(LocalizedStringKey format, std::vector<FormatArgument> arguments);
    // The text exactly as given: never looked up, never formatted.
    static Text verbatim(std::string text);

private:
    explicit Text(std::shared_ptr<const ViewNode> node) : View(std::move(node)) {}
};

class Image : public View {
public:
    // A system symbol: sized by the font, drawn in the foreground colour. An unknown name draws a
    // box with a question mark.
    static Image systemName(std::string name);
    // A picture at its own size, or, once resizable, at whatever size it is given.
    explicit Image(uikit::Image image);
    Image resizable() const;

private:
    explicit Image(std::shared_ptr<const ViewNode> node) : View(std::move(node)) {}
};

// A shape view: filled with the foreground colour unless filled or stroked with a colour of its own.
class ShapeView : public View {
public:
    explicit ShapeView(const Shape& shape);
    View fill(const Color& color) const;
    // The line is centred on the outline.
    View stroke(const Color& color, double lineWidth = 1) const;
    const Shape& shape() const { return shape_; }
    operator Shape() const { return shape_; }

private:
    Shape shape_;
};

struct Circle : ShapeView {
    Circle() : ShapeView(Shape::circle()) {}
};
struct Rectangle : ShapeView {
    Rectangle() : ShapeView(Shape::rectangle()) {}
};
struct RoundedRectangle : ShapeView {
    explicit RoundedRectangle(double cornerRadius, RoundedCornerStyle style = RoundedCornerStyle::circular)
        : ShapeView(Shape::roundedRectangle(cornerRadius, style)) {}
};
struct Capsule : ShapeView {
    explicit Capsule(RoundedCornerStyle style = RoundedCornerStyle::circular) : ShapeView(Shape::capsule(style)) {}
};

class LinearGradient : public View {
public:
    // The colours evenly spaced from `startPoint` to `endPoint`, points in the view's unit square.
    LinearGradient(std::vector<Color> colors, UnitPoint startPoint, UnitPoint endPoint);
};

// Fills the free space along its stack's axis, never less than `minLength` (default 8).
class Spacer : public View {
public:
    Spacer();
    explicit Spacer(double minLength);
};

struct VStackOptions {
    HorizontalAlignment alignment = HorizontalAlignment::center;
    std::optional<double> spacing;  // default 8
};
struct HStackOptions {
    VerticalAlignment alignment = VerticalAlignment::center;
    std::optional<double> spacing;  // default 8
};
struct ZStackOptions {
    Alignment alignment = Alignment::center;
};

// Children top to bottom.
class VStack : public View {
public:
    VStack(const VStackOptions& options, std::vector<View> children);
    explicit VStack(std::vector<View> children) : VStack(VStackOptions{}, std::move(children)) {}
};

// Children leading to trailing.
class HStack : public View {
public:
    HStack(const HStackOptions& options, std::vector<View> children);
    explicit HStack(std::vector<View> children) : HStack(HStackOptions{}, std::move(children)) {}
};

// Children back to front, as large as the largest of them.
class ZStack : public View {
public:
    ZStack(const ZStackOptions& options, std::vector<View> children);
    explicit ZStack(std::vector<View> children) : ZStack(ZStackOptions{}, std::move(children)) {}
};

inline constexpr double defaultStackSpacing = 8;
inline constexpr double defaultSpacerMinLength = 8;

}  // namespace ui
