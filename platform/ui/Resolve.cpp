/*
 * Turns a View tree into a ResolvedView tree, then writes resolved trees as JSON. resolveView
 * walks the tree recursively, carrying a Context (environment, font, foreground colour, line
 * limit, depth) that each level copies and passes to its children. Modifiers that only change that
 * context are folded away. The others become wrapper nodes whose first child is the resolved
 * content. Colours and opacities are clamped to 0...1 on the way, empty results are dropped, and
 * component bodies are expanded with their demangled type names recorded on the result. The JSON
 * half rounds numbers to thousandths and writes infinities as strings; detail::kindJSON and
 * detail::jsonNumber are shared with the laid-out dump.
 */
#include "ui/Resolve.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>

#include "ui/Symbols.h"
#include "ui/ViewNode.h"

namespace ui {

namespace {

// Deeper than any real tree; a component whose body contains itself stops here.
constexpr int maximumDepth = 400;

// Demangles with the C++ ABI and falls back to the raw mangled name when demangling fails. It
// keeps only what follows the last "::", so "ui::Clock" becomes "Clock". The buffer from
// __cxa_demangle is freed after it has been copied into `name`.
std::string typeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// Clamps to 0...1, so 1.5 gives 1 and -0.2 gives 0. NaN fails `v >= 0`, which is why it becomes 0.
double unit(double v) { return v >= 0 ? std::min(v, 1.0) : 0.0; }  // NaN becomes 0

// Components and opacity within 0...1, whatever the caller made.
Color sanitized(const Color& c) { return Color::sRGB(unit(c.red), unit(c.green), unit(c.blue), unit(c.opacity)); }

// Passed by const reference and copied wherever it changes, so a font, colour or line limit set by
// a modifier reaches only that modifier's content subtree. depth counts resolveView calls from the
// root.
struct Context {
    Environment environment;
    Font font = Font::body();
    std::optional<Color> foreground;
    std::optional<int> lineLimit;
    int depth = 0;

    // An explicit foreground wins. Without one, text and shapes are white in the dark scheme and
    // black otherwise.
    Color foregroundColor() const {
        if (foreground) return sanitized(*foreground);
        return environment.colorScheme == ColorScheme::dark ? Color::sRGB(1, 1, 1) : Color::sRGB(0, 0, 0);
    }
};

ResolvedView empty() { return ResolvedView{resolved::Empty{}}; }


bool isEmpty(const ResolvedView& v) { return std::holds_alternative<resolved::Empty>(v.kind); }

ResolvedView resolveView(const View& view, const Context& context);

// The wrapper copies the child's layoutPriority, so a priority applied inside a padding or frame
// still shows on the outermost node; the child keeps its own copy too.
ResolvedView wrap(resolved::Kind kind, ResolvedView child) {
    ResolvedView out{std::move(kind)};
    out.layoutPriority = child.layoutPriority;
    out.children.push_back(std::move(child));
    return out;
}

// The three context modifiers are applied before the content is resolved, so they affect every
// descendant.
ResolvedView resolveModified(const node::Modified& m, const Context& context) {
    Context inner = context;
    if (auto* f = std::get_if<node::FontModifier>(&m.modifier)) inner.font = f->font;
    if (auto* c = std::get_if<node::ForegroundColor>(&m.modifier)) inner.foreground = c->color;
    if (auto* l = std::get_if<node::LineLimit>(&m.modifier)) inner.lineLimit = l->lines;
    ResolvedView content = resolveView(m.content, inner);
    // When the content resolves to nothing, the modifier is dropped too, so no padding, frame or
    // decoration is left around an empty node.
    if (isEmpty(content)) return content;

    return std::visit(
        [&](const auto& mod) -> ResolvedView {
            using M = std::decay_t<decltype(mod)>;
            if constexpr (std::is_same_v<M, node::Padding>) {
                return wrap(resolved::Padding{mod.insets}, std::move(content));
            } else if constexpr (std::is_same_v<M, node::Frame>) {
                return wrap(resolved::Frame{mod.width, mod.height, mod.alignment}, std::move(content));
            } else if constexpr (std::is_same_v<M, node::FlexibleFrame>) {
                return wrap(resolved::FlexibleFrame{mod.options}, std::move(content));
            } else if constexpr (std::is_same_v<M, node::FixedSize>) {
                return wrap(resolved::FixedSize{mod.horizontal, mod.vertical}, std::move(content));
            } else if constexpr (std::is_same_v<M, node::LayoutPriority>) {
                // The priority is set on the node itself and no wrapper is made. Later wrappers
                // pick it up through wrap.
                content.layoutPriority = mod.priority;
                return content;
            } else if constexpr (std::is_same_v<M, node::Decoration>) {
                // If the decoration view is empty the modifier vanishes. Otherwise the content is
                // child 0 and the decoration is child 1.
                ResolvedView decoration = resolveView(mod.view, context);
                if (isEmpty(decoration)) return content;
                ResolvedView out = wrap(resolved::Decoration{mod.alignment, mod.overlay}, std::move(content));
                out.children.push_back(std::move(decoration));
                return out;
            } else if constexpr (std::is_same_v<M, node::Clip>) {
                return wrap(resolved::Clip{mod.shape}, std::move(content));
            } else if constexpr (std::is_same_v<M, node::Opacity>) {
                return wrap(resolved::Opacity{unit(mod.opacity)}, std::move(content));
            } else if constexpr (std::is_same_v<M, node::AspectRatio>) {
                return wrap(resolved::AspectRatio{mod.ratio, mod.mode}, std::move(content));
            } else if constexpr (std::is_same_v<M, node::WidgetURL>) {
                content.widgetURL = mod.url;
                return content;
            } else {
                return content;  // font, foreground colour and line limit live in the context
            }
        },
        m.modifier);
}

// Every call, modifiers included, adds one to depth. The 401st nested call returns Empty and
// reports to stderr, which ends a component that contains itself.
ResolvedView resolveView(const View& view, const Context& outer) {
    Context context = outer;
    if (++context.depth > maximumDepth) {
        std::cerr << "View tree deeper than " << maximumDepth << " levels: the rest is left out\n";
        return empty();
    }
    return std::visit(
        [&](const auto& k) -> ResolvedView {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, node::Empty>) {
                return empty();
            } else if constexpr (std::is_same_v<K, node::Text>) {
                // Verbatim text uses the key as written; anything else is looked up for the
                // environment's language.
                std::string string =
                    k.verbatim ? k.key.key : localizedString(k.key, context.environment.language);
                return ResolvedView{resolved::Text{std::move(string), context.font, context.foregroundColor(),
                                                   context.lineLimit}};
            } else if constexpr (std::is_same_v<K, node::Symbol>) {
                return ResolvedView{
                    resolved::Symbol{k.name, symbolCodepoint(k.name), context.font, context.foregroundColor()}};
            } else if constexpr (std::is_same_v<K, node::Bitmap>) {
                return ResolvedView{resolved::Bitmap{k.image, k.resizable}};
            } else if constexpr (std::is_same_v<K, node::ShapeFill>) {
                // A negative stroke width becomes 0. A missing width stays nullopt, which marks a
                // fill rather than a stroke; an explicit colour overrides the context foreground.
                double width = k.strokeWidth ? std::max(0.0, *k.strokeWidth) : 0;
                return ResolvedView{resolved::ShapeFill{k.shape, k.color ? sanitized(*k.color) : context.foregroundColor(),
                                                        k.strokeWidth ? std::optional(width) : std::nullopt}};
            } else if constexpr (std::is_same_v<K, node::Gradient>) {
                std::vector<Color> colors;
                for (const auto& c : k.colors) colors.push_back(sanitized(c));
                return ResolvedView{resolved::Gradient{std::move(colors), k.start, k.end}};
            } else if constexpr (std::is_same_v<K, node::ColorFill>) {
                return ResolvedView{resolved::ColorFill{sanitized(k.color)}};
            } else if constexpr (std::is_same_v<K, node::Spacer>) {
                // Without a minLength the default applies, and negative lengths become 0.
                return ResolvedView{resolved::Spacer{std::max(0.0, k.minLength.value_or(defaultSpacerMinLength))}};
            } else if constexpr (std::is_same_v<K, node::Stack>) {
                ResolvedView out{resolved::Stack{resolved::Stack::Kind(k.kind), k.alignment,
                                                 k.spacing.value_or(defaultStackSpacing)}};
                // Spacers in vertical and horizontal stacks learn the stack's axis. In any other
                // stack kind the axis stays empty. Empty children are skipped, so they take no
                // slot and no spacing.
                std::optional<Axis> axis;
                if (k.kind == node::Stack::Kind::vertical) axis = Axis::vertical;
                if (k.kind == node::Stack::Kind::horizontal) axis = Axis::horizontal;
                for (const View& child : k.children) {
                    ResolvedView r = resolveView(child, context);
                    if (isEmpty(r)) continue;
                    if (auto* spacer = std::get_if<resolved::Spacer>(&r.kind)) spacer->axis = axis;
                    out.children.push_back(std::move(r));
                }
                return out;
            } else if constexpr (std::is_same_v<K, node::Component>) {
                // The body is built from the environment and resolved in the same context. Each
                // enclosing component inserts its name at the front, so if A's body is component
                // B, the result lists ["A", "B"].
                ResolvedView body = resolveView(k.component->body(context.environment), context);
                if (!isEmpty(body)) body.components.insert(body.components.begin(), typeName(k.component->type()));
                return body;
            } else {
                return resolveModified(k, context);
            }
        },
        view.node().kind);
}

// Rounds to thousandths, for example 1.23456 gives 1.235. Infinities and NaN are returned
// unchanged.
double rounded(double v) {
    if (!std::isfinite(v)) return v;
    return std::round(v * 1000) / 1000;
}

// JSON has no infinity, so infinities are written as strings. NaN passes through and nlohmann
// writes it as null.
nlohmann::json number(double v) {
    if (std::isinf(v)) return v > 0 ? "infinity" : "-infinity";
    return rounded(v);
}

nlohmann::json optionalNumber(const std::optional<double>& v) { return v ? number(*v) : nlohmann::json(); }

const char* toString(ContentMode mode) { return mode == ContentMode::fill ? "fill" : "fit"; }

}  // namespace

// Starts from the body font, no foreground override, no line limit and depth 0.
ResolvedView resolve(const View& view, const Environment& environment) {
    Context context;
    context.environment = environment;
    return resolveView(view, context);
}

nlohmann::json toJSON(const Color& color) {
    // Each channel is clamped and scaled to 0...255, so 0.5 gives lround(127.5) = 128, written
    // "80".
    auto channel = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    char hex[8];
    // Six hex digits plus the terminating NUL fit the 8-byte buffer.
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", channel(color.red), channel(color.green), channel(color.blue));
    // Fully opaque colours are a bare hex string. Any other opacity gives an object holding the
    // hex and the rounded opacity.
    if (color.opacity == 1) return hex;
    return nlohmann::json{{"rgb", hex}, {"opacity", rounded(color.opacity)}};
}

nlohmann::json toJSON(const Font& font) { return nlohmann::json{{"size", rounded(font.size)}, {"weight", toString(font.weight)}}; }

nlohmann::json toJSON(const Shape& shape) {
    // The corner style is written only for capsules and rounded rectangles.
    const char* style = shape.style == RoundedCornerStyle::continuous ? "continuous" : "circular";
    switch (shape.kind) {
        case Shape::Kind::rectangle: return "rectangle";
        case Shape::Kind::circle: return "circle";
        case Shape::Kind::capsule: return nlohmann::json{{"capsule", style}};
        case Shape::Kind::roundedRectangle:
            return nlohmann::json{{"roundedRectangle", rounded(shape.cornerRadius)}, {"style", style}};
    }
    return "rectangle";
}

nlohmann::json toJSON(const Alignment& a) {
    static const char* h[] = {"leading", "center", "trailing"};
    static const char* v[] = {"top", "center", "bottom"};
    // Center is written as "center". Any other alignment is written vertical first, for example
    // "top-leading" or "center-trailing", with the enum values indexing the name arrays.
    if (a == Alignment::center) return "center";
    return std::string(v[int(a.vertical)]) + "-" + h[int(a.horizontal)];
}

namespace detail {

// The fields of a kind, shared by the resolved and the laid-out dumps.
nlohmann::json kindJSON(const resolved::Kind& kind) {
    return std::visit(
        [](const auto& k) -> nlohmann::json {
            using K = std::decay_t<decltype(k)>;
            using nlohmann::json;
            if constexpr (std::is_same_v<K, resolved::Empty>) {
                return json{{"kind", "empty"}};
            } else if constexpr (std::is_same_v<K, resolved::Text>) {
                json j{{"kind", "text"}, {"text", k.string}, {"font", toJSON(k.font)}, {"color", toJSON(k.color)}};
                if (k.lineLimit) j["lineLimit"] = *k.lineLimit;
                return j;
            } else if constexpr (std::is_same_v<K, resolved::Symbol>) {
                json j{{"kind", "symbol"}, {"name", k.name}, {"font", toJSON(k.font)}, {"color", toJSON(k.color)}};
                // "unknown" is added only when the symbol's codepoint tests false.
                if (!k.codepoint) j["unknown"] = true;
                return j;
            } else if constexpr (std::is_same_v<K, resolved::Bitmap>) {
                auto size = k.image.size();
                return json{{"kind", "image"},
                            {"imageSize", {rounded(size.width), rounded(size.height)}},
                            {"resizable", k.resizable}};
            } else if constexpr (std::is_same_v<K, resolved::ShapeFill>) {
                json j{{"kind", "shape"}, {"shape", toJSON(k.shape)}, {"color", toJSON(k.color)}};
                if (k.strokeWidth) j["lineWidth"] = rounded(*k.strokeWidth);
                return j;
            } else if constexpr (std::is_same_v<K, resolved::Gradient>) {
                json colors = json::array();
                for (const auto& c : k.colors) colors.push_back(toJSON(c));
                return json{{"kind", "linearGradient"},
                            {"colors", colors},
                            {"start", {rounded(k.start.x), rounded(k.start.y)}},
                            {"end", {rounded(k.end.x), rounded(k.end.y)}}};
            } else if constexpr (std::is_same_v<K, resolved::ColorFill>) {
                return json{{"kind", "color"}, {"color", toJSON(k.color)}};
            } else if constexpr (std::is_same_v<K, resolved::Spacer>) {
                return json{{"kind", "spacer"}, {"minLength", rounded(k.minLength)}};
            } else if constexpr (std::is_same_v<K, resolved::Stack>) {
                static const char* names[] = {"vstack", "hstack", "zstack"};
                json j{{"kind", names[int(k.kind)]}, {"alignment", toJSON(k.alignment)}};
                // Overlay stacks (written "zstack") get no spacing field.
                if (k.kind != resolved::Stack::Kind::overlay) j["spacing"] = rounded(k.spacing);
                return j;
            } else if constexpr (std::is_same_v<K, resolved::Padding>) {
                return json{{"kind", "padding"},
                            {"insets",
                             {{"top", rounded(k.insets.top)},
                              {"leading", rounded(k.insets.leading)},
                              {"bottom", rounded(k.insets.bottom)},
                              {"trailing", rounded(k.insets.trailing)}}}};
            } else if constexpr (std::is_same_v<K, resolved::Frame>) {
                // An unset width or height is written as JSON null.
                return json{{"kind", "frame"},
                            {"width", optionalNumber(k.width)},
                            {"height", optionalNumber(k.height)},
                            {"alignment", toJSON(k.alignment)}};
            } else if constexpr (std::is_same_v<K, resolved::FlexibleFrame>) {
                const auto& o = k.options;
                json j{{"kind", "flexibleFrame"}, {"alignment", toJSON(o.alignment)}};
                // Only the bounds that are set are written, and number turns an infinite maximum
                // into "infinity".
                auto put = [&](const char* name, const std::optional<double>& v) {
                    if (v) j[name] = number(*v);
                };
                put("minWidth", o.minWidth);
                put("idealWidth", o.idealWidth);
                put("maxWidth", o.maxWidth);
                put("minHeight", o.minHeight);
                put("idealHeight", o.idealHeight);
                put("maxHeight", o.maxHeight);
                return j;
            } else if constexpr (std::is_same_v<K, resolved::FixedSize>) {
                return json{{"kind", "fixedSize"}, {"horizontal", k.horizontal}, {"vertical", k.vertical}};
            } else if constexpr (std::is_same_v<K, resolved::Decoration>) {
                return json{{"kind", k.overlay ? "overlay" : "background"}, {"alignment", toJSON(k.alignment)}};
            } else if constexpr (std::is_same_v<K, resolved::Clip>) {
                return json{{"kind", "clip"}, {"shape", toJSON(k.shape)}};
            } else if constexpr (std::is_same_v<K, resolved::Opacity>) {
                return json{{"kind", "opacity"}, {"opacity", rounded(k.opacity)}};
            } else {
                // The last alternative is AspectRatio; a ratio left unset becomes null.
                return json{{"kind", "aspectRatio"},
                            {"ratio", optionalNumber(k.ratio)},
                            {"contentMode", toString(k.mode)}};
            }
        },
        kind);
}

// Gives the laid-out dump the same number formatting as the resolved dump.
nlohmann::json jsonNumber(double v) { return number(v); }

}  // namespace detail

// components, layoutPriority, widgetURL and children are written only when they differ from their
// defaults, and children are written recursively in their order.
nlohmann::json toJSON(const ResolvedView& view) {
    nlohmann::json j = detail::kindJSON(view.kind);
    if (!view.components.empty()) j["components"] = view.components;
    if (view.layoutPriority != 0) j["layoutPriority"] = rounded(view.layoutPriority);
    if (view.widgetURL) j["widgetURL"] = *view.widgetURL;
    if (!view.children.empty()) {
        j["children"] = nlohmann::json::array();
        for (const auto& c : view.children) j["children"].push_back(toJSON(c));
    }
    return j;
}

}  // namespace ui
