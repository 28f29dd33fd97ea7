/*
 * Builds views as trees of shared, immutable ViewNode values. Each constructor or modifier
 * allocates a new node holding one variant kind, and a modifier wraps the receiver in a
 * node::Modified instead of changing it. Copies of a View share one node through shared_ptr<const
 * ViewNode>, and every default View points at a single static empty node. Subclasses hand their
 * node to View's protected constructor, and the free helpers reach that constructor through a
 * local derived struct.
 */
#include "ui/View.h"

#include "ui/ViewNode.h"

namespace ui {

namespace {

// The function-local static is made once (thread-safe by C++ rules), so after the first call
// View() allocates nothing and all empty views share this pointer.
std::shared_ptr<const ViewNode> emptyNode() {
    static const auto empty = std::make_shared<const ViewNode>(ViewNode{node::Empty{}});
    return empty;
}

// Kind must be one of ViewNode's variant alternatives; each call makes a fresh node that nobody
// can change afterwards.
template <class Kind>
std::shared_ptr<const ViewNode> make(Kind kind) {
    return std::make_shared<const ViewNode>(ViewNode{std::move(kind)});
}

}  // namespace

// Each enumerator has its own case; a value outside the enumeration matches none and falls through
// to the final return.
const char* toString(Font::Weight weight) {
    switch (weight) {
        case Font::Weight::ultraLight: return "ultraLight";
        case Font::Weight::thin: return "thin";
        case Font::Weight::light: return "light";
        case Font::Weight::regular: return "regular";
        case Font::Weight::medium: return "medium";
        case Font::Weight::semibold: return "semibold";
        case Font::Weight::bold: return "bold";
        case Font::Weight::heavy: return "heavy";
        case Font::Weight::black: return "black";
    }
    return "regular";
}

View::View() : node_(emptyNode()) {}

View::View(const Color& color) : node_(make(node::ColorFill{color})) {}

// The Holder made by the View(C) template reaches the node through here, because the node
// constructor is protected.
View View::fromComponent(std::shared_ptr<const ComponentBase> component) {
    return View(make(node::Component{std::move(component)}));
}

// Looks only at this node's kind, so a Modified node that wraps an empty view does not count as
// Empty here.
bool View::isEmpty() const { return std::holds_alternative<node::Empty>(node_->kind); }

// Shared nodes match by pointer at once, for example two default Views both holding the static
// empty node. Otherwise the variants are compared deeply, recursing into child Views and calling
// equals for components.
bool View::operator==(const View& other) const { return node_ == other.node_ || *node_ == *other.node_; }

namespace {

// A free function cannot call View's protected constructor, so the local struct derives from View
// to reach it. It adds no members, so returning it as a View loses nothing.
View modified(const View& content, node::Modifier modifier) {
    struct Access : View {
        static View wrap(std::shared_ptr<const ViewNode> n) { return Access(std::move(n)); }
        explicit Access(std::shared_ptr<const ViewNode> n) : View(std::move(n)) {}
    };
    return Access::wrap(make(node::Modified{content, std::move(modifier)}));
}

}  // namespace

View View::padding(double length) const { return padding(Edges::all, length); }

// A side is set only when edges contains it; the other sides keep EdgeInsets' defaults.
View View::padding(Edges edges, double length) const {
    EdgeInsets insets;
    if (contains(edges, Edges::top)) insets.top = length;
    if (contains(edges, Edges::leading)) insets.leading = length;
    if (contains(edges, Edges::bottom)) insets.bottom = length;
    if (contains(edges, Edges::trailing)) insets.trailing = length;
    return padding(insets);
}

// Each call adds one wrapping layer: v.padding(8).padding(3) gives Modified(Modified(v, 8), 3),
// with the 8-point padding innermost.
View View::padding(EdgeInsets insets) const { return modified(*this, node::Padding{insets}); }

View View::frame(std::optional<double> width, std::optional<double> height, Alignment alignment) const {
    return modified(*this, node::Frame{width, height, alignment});
}

View View::frame(const FrameOptions& o) const { return frame(o.width, o.height, o.alignment); }

View View::frame(const FlexibleFrameOptions& o) const { return modified(*this, node::FlexibleFrame{o}); }

View View::fixedSize(bool horizontal, bool vertical) const {
    return modified(*this, node::FixedSize{horizontal, vertical});
}

View View::layoutPriority(double priority) const { return modified(*this, node::LayoutPriority{priority}); }

View View::lineLimit(std::optional<int> lines) const { return modified(*this, node::LineLimit{lines}); }

View View::foregroundColor(const Color& color) const { return modified(*this, node::ForegroundColor{color}); }

View View::font(const Font& font) const { return modified(*this, node::FontModifier{font}); }

// Background and overlay share node::Decoration, and only its last flag tells them apart.
View View::background(const View& view, Alignment alignment) const {
    return modified(*this, node::Decoration{view, alignment, false});
}

View View::overlay(const View& view, Alignment alignment) const {
    return modified(*this, node::Decoration{view, alignment, true});
}

View View::clipShape(const Shape& shape) const { return modified(*this, node::Clip{shape}); }

View View::opacity(double opacity) const { return modified(*this, node::Opacity{opacity}); }

View View::aspectRatio(std::optional<double> ratio, ContentMode mode) const {
    return modified(*this, node::AspectRatio{ratio, mode});
}

View View::widgetURL(std::string url) const { return modified(*this, node::WidgetURL{std::move(url)}); }

Text::Text(LocalizedStringKey key) : View(make(node::Text{std::move(key), false})) {}

// A null format becomes an empty key instead of building a std::string from null.
Text::Text(const char* format, std::vector<FormatArgument> arguments)
    : Text(LocalizedStringKey(format ? format : "", std::move(arguments))) {}

// Only format.key is taken, so any arguments the key already held are replaced by `arguments`, not
// added to.
Text::Text(LocalizedStringKey format, std::vector<FormatArgument> arguments)
    : Text(LocalizedStringKey(std::move(format.key), std::move(arguments))) {}

Text Text::verbatim(std::string text) { return Text(make(node::Text{LocalizedStringKey(std::move(text)), true})); }

Image Image::systemName(std::string name) { return Image(make(node::Symbol{std::move(name)})); }

Image::Image(uikit::Image image) : View(make(node::Bitmap{std::move(image), false})) {}

// Only a Bitmap node becomes resizable: a new node is made from an edited copy and the shared
// original stays as it was. Symbols and other kinds come back unchanged.
Image Image::resizable() const {
    if (auto* bitmap = std::get_if<node::Bitmap>(&node().kind)) {
        auto copy = *bitmap;
        copy.resizable = true;
        return Image(make(std::move(copy)));
    }
    return *this;
}

// The shape is kept in shape_ as well, so fill and stroke can build fresh nodes. The first node
// has no colour and no stroke width, which means a fill in the foreground colour.
ShapeView::ShapeView(const Shape& shape) : View(make(node::ShapeFill{shape, std::nullopt, std::nullopt})), shape_(shape) {}

// The result is a plain View, so a filled shape cannot be filled or stroked again.
View ShapeView::fill(const Color& color) const {
    struct Access : View {
        explicit Access(std::shared_ptr<const ViewNode> n) : View(std::move(n)) {}
    };
    return Access(make(node::ShapeFill{shape_, color, std::nullopt}));
}

// Setting strokeWidth is what makes this an outline rather than a fill.
View ShapeView::stroke(const Color& color, double lineWidth) const {
    struct Access : View {
        explicit Access(std::shared_ptr<const ViewNode> n) : View(std::move(n)) {}
    };
    return Access(make(node::ShapeFill{shape_, color, lineWidth}));
}

LinearGradient::LinearGradient(std::vector<Color> colors, UnitPoint startPoint, UnitPoint endPoint)
    : View(make(node::Gradient{std::move(colors), startPoint, endPoint})) {}

// minLength stays unset here, leaving the default length to later steps.
Spacer::Spacer() : View(make(node::Spacer{})) {}

Spacer::Spacer(double minLength) : View(make(node::Spacer{minLength})) {}

// The options give only the horizontal alignment; the vertical part is always centre, and HStack
// does the reverse.
VStack::VStack(const VStackOptions& o, std::vector<View> children)
    : View(make(node::Stack{node::Stack::Kind::vertical, Alignment{o.alignment, VerticalAlignment::center}, o.spacing,
                            std::move(children)})) {}

HStack::HStack(const HStackOptions& o, std::vector<View> children)
    : View(make(node::Stack{node::Stack::Kind::horizontal, Alignment{HorizontalAlignment::center, o.alignment},
                            o.spacing, std::move(children)})) {}

// An overlay stack has no spacing, so it is always nullopt.
ZStack::ZStack(const ZStackOptions& o, std::vector<View> children)
    : View(make(node::Stack{node::Stack::Kind::overlay, o.alignment, std::nullopt, std::move(children)})) {}

}  // namespace ui
