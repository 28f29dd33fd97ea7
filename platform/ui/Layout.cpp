// Lays a resolved tree out the way the phone's declarative framework does: a parent proposes a
// size, the child answers the size it takes, and the parent places it.
//
// Where this differs from the platform:
// - Alignment is by edges and centres only: no text-baseline or custom alignment guides.
// - The default stack spacing is 8 between any two neighbours, spacers included; the platform varies
//   it with the kinds of the neighbours.
// - An overlay stack offers every child the same size and ignores layout priorities.
// - Frames are not rounded to the pixel grid.
// - Stacks offer their children space in order of layout priority, then the least flexible first
//   (flexibility: the size at an infinite proposal minus the size at a zero proposal), each an equal
//   share of what is left, spacers after the other children of their priority. Where the platform's
//   text system keeps a word whole, a horizontal stack here does it by rule: within a priority,
//   each child is offered at least its floor (its size when none of its texts' words is broken, so
//   for a text its widest word) and no more than leaves the floors of the children after it. Only
//   when the floors together are wider than the stack do the children get their plain shares, and
//   a word breaks (in the small header, "Hamster • 3 years" is too wide even with the age on two
//   lines). Vertical stacks share by the children's heights at a zero proposal only.
// - Text wraps where Unicode line breaking allows (never hyphenated), inside a word only when the
//   word alone is wider than the width offered, and is shortened at the tail only: whole
//   graphemes, trailing blanks dropped, then "…". A text offered too little height keeps as many
//   whole lines as fit, at least one. A one-line text is shortened, never kept whole by its stack.
// - A system symbol takes a square of 1.2 times its font size, whatever its own shape; weights
//   above regular thicken its outline, lighter ones draw it as regular.
// - Shapes, colours and gradients offered no size take 10 × 10; a spacer takes no room across
//   its stack.
#include "ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <numeric>
#include <tuple>

namespace ui {

namespace detail {
nlohmann::json kindJSON(const resolved::Kind& kind);
nlohmann::json jsonNumber(double v);
}  // namespace detail

namespace {

constexpr double defaultShapeSize = 10;

double fraction(HorizontalAlignment a) { return a == HorizontalAlignment::leading ? 0 : a == HorizontalAlignment::center ? 0.5 : 1; }
double fraction(VerticalAlignment a) { return a == VerticalAlignment::top ? 0 : a == VerticalAlignment::center ? 0.5 : 1; }

Point aligned(Alignment alignment, Size outer, Size inner) {
    return {(outer.width - inner.width) * fraction(alignment.horizontal),
            (outer.height - inner.height) * fraction(alignment.vertical)};
}

std::optional<double> inset(std::optional<double> length, double by) {
    if (!length) return std::nullopt;
    return std::max(0.0, *length - by);
}

// Infinity stays infinite; nothing goes below zero.
double subtract(double a, double b) { return std::isfinite(a) ? a - b : a; }

// The last member tells sizes measured with words kept whole (see `floorSize`) from the others.
using Key = std::tuple<const ResolvedView*, bool, double, bool, double, bool>;

class Layouter {
public:
    Size size(const ResolvedView& v, ProposedSize p) {
        Key key = keyOf(v, p);
        if (auto found = sizes_.find(key); found != sizes_.end()) return found->second;
        Size s = compute(v, p);
        sizes_.emplace(key, s);
        return s;
    }

    LayoutNode place(const ResolvedView& v, ProposedSize p, Point origin) {
        Size s = size(v, p);
        LayoutNode node;
        node.frame = {origin.x, origin.y, s.width, s.height};
        node.kind = v.kind;
        node.widgetURL = v.widgetURL;
        node.components = v.components;
        auto child = [&](std::size_t i, ProposedSize cp, Point at) {
            node.children.push_back(place(v.children.at(i), cp, at));
        };
        auto offset = [&](Point d) { return Point{origin.x + d.x, origin.y + d.y}; };

        std::visit(
            [&](const auto& k) {
                using K = std::decay_t<decltype(k)>;
                if constexpr (std::is_same_v<K, resolved::Text>) {
                    node.lines = text(v, k, p).lines;
                } else if constexpr (std::is_same_v<K, resolved::Stack>) {
                    Plan plan = planStack(v, k, p);
                    if (k.kind == resolved::Stack::Kind::overlay) {
                        for (std::size_t i = 0; i < v.children.size(); ++i)
                            child(i, plan.proposals[i], offset(aligned(k.alignment, s, plan.sizes[i])));
                    } else {
                        bool horizontal = k.kind == resolved::Stack::Kind::horizontal;
                        double cursor = 0;
                        for (std::size_t i = 0; i < v.children.size(); ++i) {
                            Size cs = plan.sizes[i];
                            Point at = horizontal
                                           ? Point{cursor, (s.height - cs.height) * fraction(k.alignment.vertical)}
                                           : Point{(s.width - cs.width) * fraction(k.alignment.horizontal), cursor};
                            child(i, plan.proposals[i], offset(at));
                            cursor += (horizontal ? cs.width : cs.height) + k.spacing;
                        }
                    }
                } else if constexpr (std::is_same_v<K, resolved::Padding>) {
                    child(0, paddedProposal(k, p), offset({k.insets.leading, k.insets.top}));
                } else if constexpr (std::is_same_v<K, resolved::Frame> ||
                                     std::is_same_v<K, resolved::FlexibleFrame>) {
                    ProposedSize cp = frameProposal(k, p);
                    Size cs = size(v.children[0], cp);
                    Alignment alignment;
                    if constexpr (std::is_same_v<K, resolved::Frame>)
                        alignment = k.alignment;
                    else
                        alignment = k.options.alignment;
                    child(0, cp, offset(aligned(alignment, s, cs)));
                } else if constexpr (std::is_same_v<K, resolved::FixedSize>) {
                    child(0, fixedProposal(k, p), origin);
                } else if constexpr (std::is_same_v<K, resolved::AspectRatio>) {
                    ProposedSize cp = aspectProposal(v, k, p);
                    child(0, cp, offset(aligned(Alignment::center, s, size(v.children[0], cp))));
                } else if constexpr (std::is_same_v<K, resolved::Decoration>) {
                    child(0, p, origin);
                    ProposedSize dp{s.width, s.height};
                    child(1, dp, offset(aligned(k.alignment, s, size(v.children[1], dp))));
                } else if constexpr (std::is_same_v<K, resolved::Clip> || std::is_same_v<K, resolved::Opacity>) {
                    child(0, p, origin);
                }
            },
            v.kind);
        return node;
    }

private:
    struct Plan {
        std::vector<ProposedSize> proposals;
        std::vector<Size> sizes;
        Size size;
    };

    Key keyOf(const ResolvedView& v, ProposedSize p) const {
        return {&v, p.width.has_value(), p.width.value_or(0), p.height.has_value(), p.height.value_or(0), keepWords_};
    }

    const TextLayout& text(const ResolvedView& v, const resolved::Text& t, ProposedSize p) {
        Key key = keyOf(v, p);
        if (auto found = texts_.find(key); found != texts_.end()) return found->second;
        std::optional<double> width = p.width;
        if (keepWords_ && width && std::isfinite(*width) && t.lineLimit != 1)
            width = std::max(*width, widestWord(v, t));
        return texts_.emplace(key, measurer_.layout(t.string, t.font, width, p.height, t.lineLimit)).first->second;
    }

    double widestWord(const ResolvedView& v, const resolved::Text& t) {
        auto [found, added] = widestWords_.try_emplace(&v, 0.0);
        if (added) found->second = widestWordWidth(t.string, t.font);
        return found->second;
    }

    // The size a view takes when its texts break only between words, however narrow the proposal:
    // the least a child can be offered without a word of its texts being broken.
    Size floorSize(const ResolvedView& v, ProposedSize p) {
        const bool outer = keepWords_;
        keepWords_ = true;
        Size s = size(v, p);
        keepWords_ = outer;
        return s;
    }

    static ProposedSize paddedProposal(const resolved::Padding& k, ProposedSize p) {
        return {inset(p.width, k.insets.leading + k.insets.trailing), inset(p.height, k.insets.top + k.insets.bottom)};
    }

    static ProposedSize frameProposal(const resolved::Frame& k, ProposedSize p) {
        return {k.width ? k.width : p.width, k.height ? k.height : p.height};
    }

    static std::optional<double> flexibleAxis(std::optional<double> proposal, std::optional<double> min,
                                              std::optional<double> ideal, std::optional<double> max) {
        if (!proposal) return ideal;
        double v = *proposal;
        if (max) v = std::min(v, *max);
        if (min) v = std::max(v, *min);
        return v;
    }

    static ProposedSize frameProposal(const resolved::FlexibleFrame& k, ProposedSize p) {
        const auto& o = k.options;
        return {flexibleAxis(p.width, o.minWidth, o.idealWidth, o.maxWidth),
                flexibleAxis(p.height, o.minHeight, o.idealHeight, o.maxHeight)};
    }

    static double flexibleResult(double child, std::optional<double> proposal, std::optional<double> min,
                                 std::optional<double> ideal, std::optional<double> max) {
        if (!min && !max) return child;
        double offered = proposal ? *proposal : ideal ? *ideal : child;
        double r = child;
        if (min) r = std::max(*min, std::min(r, offered));
        if (max) r = std::min(*max, std::max(r, offered));
        return r;
    }

    static ProposedSize fixedProposal(const resolved::FixedSize& k, ProposedSize p) {
        return {k.horizontal ? std::nullopt : p.width, k.vertical ? std::nullopt : p.height};
    }

    ProposedSize aspectProposal(const ResolvedView& v, const resolved::AspectRatio& k, ProposedSize p) {
        double ratio = 1;
        if (k.ratio && *k.ratio > 0 && std::isfinite(*k.ratio)) {
            ratio = *k.ratio;
        } else {
            Size ideal = size(v.children[0], {});
            if (ideal.width > 0 && ideal.height > 0 && std::isfinite(ideal.width) && std::isfinite(ideal.height))
                ratio = ideal.width / ideal.height;
        }
        if (!p.width && !p.height) return {};
        double w = p.width ? *p.width : *p.height * ratio;
        double h = p.height ? *p.height : *p.width / ratio;
        bool fill = k.mode == ContentMode::fill;
        if (!std::isfinite(w) && !std::isfinite(h)) return {w, h};
        if (!std::isfinite(w)) return fill ? ProposedSize{w, h} : ProposedSize{h * ratio, h};
        if (!std::isfinite(h)) return fill ? ProposedSize{w, h} : ProposedSize{w, w / ratio};
        bool wider = h > 0 ? w / h > ratio : true;
        if (fill == wider) return {w, w / ratio};
        return {h * ratio, h};
    }

    Plan planStack(const ResolvedView& v, const resolved::Stack& k, ProposedSize p) {
        const std::size_t n = v.children.size();
        Plan plan{std::vector<ProposedSize>(n), std::vector<Size>(n), {}};
        if (k.kind == resolved::Stack::Kind::overlay) {
            for (std::size_t i = 0; i < n; ++i) {
                plan.proposals[i] = p;
                plan.sizes[i] = size(v.children[i], p);
                plan.size.width = std::max(plan.size.width, plan.sizes[i].width);
                plan.size.height = std::max(plan.size.height, plan.sizes[i].height);
            }
            return plan;
        }
        const bool horizontal = k.kind == resolved::Stack::Kind::horizontal;
        auto along = [&](Size s) { return horizontal ? s.width : s.height; };
        auto across = [&](Size s) { return horizontal ? s.height : s.width; };
        const std::optional<double> main = horizontal ? p.width : p.height;
        const std::optional<double> cross = horizontal ? p.height : p.width;
        auto proposal = [&](std::optional<double> m) {
            return horizontal ? ProposedSize{m, cross} : ProposedSize{cross, m};
        };
        const double spacing = n > 1 ? k.spacing * double(n - 1) : 0;

        if (!main) {
            for (std::size_t i = 0; i < n; ++i) {
                plan.proposals[i] = proposal(std::nullopt);
                plan.sizes[i] = size(v.children[i], plan.proposals[i]);
            }
        } else {
            std::vector<double> minimum(n), flexibility(n), floor(n);
            for (std::size_t i = 0; i < n; ++i) {
                minimum[i] = along(size(v.children[i], proposal(0.0)));
                flexibility[i] = along(size(v.children[i], proposal(infinity))) - minimum[i];
                floor[i] = horizontal ? std::max(minimum[i], along(floorSize(v.children[i], proposal(0.0)))) : minimum[i];
            }
            auto isSpacer = [&](std::size_t i) { return std::holds_alternative<resolved::Spacer>(v.children[i].kind); };
            std::vector<std::size_t> order(n);
            std::iota(order.begin(), order.end(), 0);
            // Higher priority first; within a priority the least flexible first, spacers last.
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                const auto& va = v.children[a];
                const auto& vb = v.children[b];
                if (va.layoutPriority != vb.layoutPriority) return va.layoutPriority > vb.layoutPriority;
                if (isSpacer(a) != isSpacer(b)) return !isSpacer(a);
                return flexibility[a] < flexibility[b];
            });
            double remaining = std::max(0.0, subtract(*main, spacing));
            double reserved = std::accumulate(minimum.begin(), minimum.end(), 0.0);
            // Spacers form a group of their own after the other children of their priority: they get
            // only what those leave, as on the platform, where a text beside a spacer keeps its width.
            auto sameGroup = [&](std::size_t a, std::size_t b) {
                return v.children[a].layoutPriority == v.children[b].layoutPriority && isSpacer(a) == isSpacer(b);
            };
            // Within a group, a child is offered at least its floor (its words whole) and no more than
            // leaves the floors of the children after it, as long as those floors fit; otherwise
            // its plain share, and words break.
            for (std::size_t g = 0; g < n;) {
                std::size_t end = g;
                while (end < n && sameGroup(order[end], order[g])) ++end;
                double floorsAfter = 0;
                for (std::size_t i = g; i < end; ++i) {
                    reserved -= minimum[order[i]];
                    floorsAfter += floor[order[i]];
                }
                for (std::size_t i = g; i < end; ++i) {
                    std::size_t c = order[i];
                    floorsAfter -= floor[c];
                    const double left = subtract(remaining, reserved);
                    double share = std::max(0.0, left / double(end - i));
                    const double room = subtract(left, floorsAfter);
                    if (room >= floor[c]) share = std::max(floor[c], std::min(share, room));
                    plan.proposals[c] = proposal(share);
                    plan.sizes[c] = size(v.children[c], plan.proposals[c]);
                    remaining = subtract(remaining, along(plan.sizes[c]));
                }
                g = end;
            }
        }
        double total = spacing, thickness = 0;
        for (std::size_t i = 0; i < n; ++i) {
            total += along(plan.sizes[i]);
            thickness = std::max(thickness, across(plan.sizes[i]));
        }
        plan.size = horizontal ? Size{total, thickness} : Size{thickness, total};
        return plan;
    }

    Size compute(const ResolvedView& v, ProposedSize p) {
        return std::visit(
            [&](const auto& k) -> Size {
                using K = std::decay_t<decltype(k)>;
                if constexpr (std::is_same_v<K, resolved::Empty>) {
                    return {};
                } else if constexpr (std::is_same_v<K, resolved::Text>) {
                    return text(v, k, p).size;
                } else if constexpr (std::is_same_v<K, resolved::Symbol>) {
                    return symbolSize(k.font);
                } else if constexpr (std::is_same_v<K, resolved::Bitmap>) {
                    auto own = k.image.size();
                    if (!k.resizable) return {own.width, own.height};
                    return {p.width.value_or(own.width), p.height.value_or(own.height)};
                } else if constexpr (std::is_same_v<K, resolved::ShapeFill> || std::is_same_v<K, resolved::Gradient> ||
                                     std::is_same_v<K, resolved::ColorFill>) {
                    return {p.width.value_or(defaultShapeSize), p.height.value_or(defaultShapeSize)};
                } else if constexpr (std::is_same_v<K, resolved::Spacer>) {
                    auto length = [&](std::optional<double> offered) { return std::max(k.minLength, offered.value_or(0)); };
                    if (k.axis == Axis::horizontal) return {length(p.width), 0};
                    if (k.axis == Axis::vertical) return {0, length(p.height)};
                    return {length(p.width), length(p.height)};
                } else if constexpr (std::is_same_v<K, resolved::Stack>) {
                    return planStack(v, k, p).size;
                } else if constexpr (std::is_same_v<K, resolved::Padding>) {
                    Size c = size(v.children[0], paddedProposal(k, p));
                    return {c.width + k.insets.leading + k.insets.trailing, c.height + k.insets.top + k.insets.bottom};
                } else if constexpr (std::is_same_v<K, resolved::Frame>) {
                    Size c = size(v.children[0], frameProposal(k, p));
                    return {k.width.value_or(c.width), k.height.value_or(c.height)};
                } else if constexpr (std::is_same_v<K, resolved::FlexibleFrame>) {
                    Size c = size(v.children[0], frameProposal(k, p));
                    const auto& o = k.options;
                    return {flexibleResult(c.width, p.width, o.minWidth, o.idealWidth, o.maxWidth),
                            flexibleResult(c.height, p.height, o.minHeight, o.idealHeight, o.maxHeight)};
                } else if constexpr (std::is_same_v<K, resolved::FixedSize>) {
                    return size(v.children[0], fixedProposal(k, p));
                } else if constexpr (std::is_same_v<K, resolved::AspectRatio>) {
                    return size(v.children[0], aspectProposal(v, k, p));
                } else {
                    return size(v.children[0], p);  // decoration, clip, opacity: the content's size
                }
            },
            v.kind);
    }

    std::map<Key, Size> sizes_;
    std::map<Key, TextLayout> texts_;
    TextMeasurer measurer_;  // every text measured once for all the proposals of this pass
    std::map<const ResolvedView*, double> widestWords_;
    bool keepWords_ = false;
};

// The fonts of the tree's texts, in order.
void collectTextFonts(const ResolvedView& view, std::vector<Font>& fonts) {
    if (const auto* text = std::get_if<resolved::Text>(&view.kind); text && !text->string.empty())
        fonts.push_back(text->font);
    for (const auto& child : view.children) collectTextFonts(child, fonts);
}

}  // namespace

LayoutNode layout(const ResolvedView& root, Size canvas) {
    std::vector<Font> fonts;
    collectTextFonts(root, fonts);
    if (!fonts.empty()) prepareFonts(fonts);
    Layouter layouter;
    ProposedSize p{canvas.width, canvas.height};
    Size s = layouter.size(root, p);
    return layouter.place(root, p, {(canvas.width - s.width) / 2, (canvas.height - s.height) / 2});
}

Size sizeThatFits(const ResolvedView& view, ProposedSize proposal) { return Layouter().size(view, proposal); }

std::optional<std::string> widgetURL(const LayoutNode& root) {
    if (root.widgetURL) return root.widgetURL;
    for (const auto& child : root.children)
        if (auto url = widgetURL(child)) return url;
    return std::nullopt;
}

nlohmann::json toJSON(const LayoutNode& node) {
    using detail::jsonNumber;
    nlohmann::json j = detail::kindJSON(node.kind);
    j["frame"] = {jsonNumber(node.frame.x), jsonNumber(node.frame.y), jsonNumber(node.frame.width),
                  jsonNumber(node.frame.height)};
    if (!node.lines.empty()) {
        j["lines"] = nlohmann::json::array();
        for (const auto& l : node.lines) j["lines"].push_back(l.text);
    }
    if (!node.components.empty()) j["components"] = node.components;
    if (node.widgetURL) j["widgetURL"] = *node.widgetURL;
    if (!node.children.empty()) {
        j["children"] = nlohmann::json::array();
        for (const auto& c : node.children) j["children"].push_back(toJSON(c));
    }
    return j;
}

}  // namespace ui
