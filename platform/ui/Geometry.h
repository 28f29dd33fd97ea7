/*
 * Plain value types, each with member-wise equality and constexpr where possible. The layout code
 * proposes sizes with ProposedSize, answers with Size, places children at Points inside Rect
 * frames, positions them by Alignment, and pads by EdgeInsets. A view's proportions and unit
 * points are given as fractions of its size, not as lengths.
 */
#pragma once
// Points, sizes, rectangles, alignments and edges of the view framework. All lengths are in points.
#include <cmath>
#include <limits>
#include <optional>

namespace ui {

// Offered as a proposal to ask a child for its largest size; the layout's own subtraction leaves
// non-finite lengths unchanged, so an infinite proposal stays infinite after spacing is taken off.
inline constexpr double infinity = std::numeric_limits<double>::infinity();

struct Point {
    double x = 0;
    double y = 0;
    constexpr bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    constexpr double minX() const { return x; }
    constexpr double minY() const { return y; }
    // The edges and centres are derived from the origin and size, e.g. Rect{10, 20, 30, 40} has
    // maxX 40, midX 25 and maxY 60.
    constexpr double maxX() const { return x + width; }
    constexpr double maxY() const { return y + height; }
    constexpr double midX() const { return x + width / 2; }
    constexpr double midY() const { return y + height / 2; }
    constexpr Size size() const { return {width, height}; }
    constexpr bool operator==(const Rect&) const = default;
};

// What a parent offers a child: no value asks for the child's ideal size on that axis,
// zero for its smallest and infinity for its largest.
struct ProposedSize {
    // Each axis is separate: {nullopt, 0.0} asks for the ideal width and the smallest height at
    // once.
    std::optional<double> width;
    std::optional<double> height;
    static constexpr ProposedSize unspecified() { return {}; }
    static ProposedSize zero() { return {0.0, 0.0}; }
    static ProposedSize infinite() { return {infinity, infinity}; }
    constexpr bool operator==(const ProposedSize&) const = default;
};

enum class Axis { horizontal, vertical };

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom };

struct Alignment {
    HorizontalAlignment horizontal = HorizontalAlignment::center;
    VerticalAlignment vertical = VerticalAlignment::center;

    // Declared here and defined as constexpr after the struct, because the type is still
    // incomplete inside its own body.
    static const Alignment center, leading, trailing, top, bottom, topLeading, topTrailing, bottomLeading,
        bottomTrailing;
    constexpr bool operator==(const Alignment&) const = default;
};
// The default members equal center, so Alignment{} == Alignment::center.
inline constexpr Alignment Alignment::center{HorizontalAlignment::center, VerticalAlignment::center};
inline constexpr Alignment Alignment::leading{HorizontalAlignment::leading, VerticalAlignment::center};
inline constexpr Alignment Alignment::trailing{HorizontalAlignment::trailing, VerticalAlignment::center};
inline constexpr Alignment Alignment::top{HorizontalAlignment::center, VerticalAlignment::top};
inline constexpr Alignment Alignment::bottom{HorizontalAlignment::center, VerticalAlignment::bottom};
inline constexpr Alignment Alignment::topLeading{HorizontalAlignment::leading, VerticalAlignment::top};
inline constexpr Alignment Alignment::topTrailing{HorizontalAlignment::trailing, VerticalAlignment::top};
inline constexpr Alignment Alignment::bottomLeading{HorizontalAlignment::leading, VerticalAlignment::bottom};
inline constexpr Alignment Alignment::bottomTrailing{HorizontalAlignment::trailing, VerticalAlignment::bottom};

// A point in a view's own bounds, (0, 0) the top leading corner and (1, 1) the bottom trailing one.
struct UnitPoint {
    // Multiply by a size to get an offset: center in a 100 × 40 view is at (50, 20).
    double x = 0;
    double y = 0;
    static const UnitPoint zero, center, leading, trailing, top, bottom, topLeading, topTrailing, bottomLeading,
        bottomTrailing;
    constexpr bool operator==(const UnitPoint&) const = default;
};
inline constexpr UnitPoint UnitPoint::zero{0, 0};
inline constexpr UnitPoint UnitPoint::center{0.5, 0.5};
inline constexpr UnitPoint UnitPoint::leading{0, 0.5};
inline constexpr UnitPoint UnitPoint::trailing{1, 0.5};
inline constexpr UnitPoint UnitPoint::top{0.5, 0};
inline constexpr UnitPoint UnitPoint::bottom{0.5, 1};
inline constexpr UnitPoint UnitPoint::topLeading{0, 0};
inline constexpr UnitPoint UnitPoint::topTrailing{1, 0};
inline constexpr UnitPoint UnitPoint::bottomLeading{0, 1};
inline constexpr UnitPoint UnitPoint::bottomTrailing{1, 1};

// A set of edges, for padding.
enum class Edges : unsigned {
    // Each single edge is its own bit, so a set of edges is the bitwise union of them, and the
    // composite values below are such unions.
    top = 1,
    leading = 2,
    bottom = 4,
    trailing = 8,
    horizontal = leading | trailing,
    vertical = top | bottom,
    all = top | leading | bottom | trailing,
};
constexpr Edges operator|(Edges a, Edges b) { return Edges(unsigned(a) | unsigned(b)); }
// True only when every bit of `edge` is in `set`: contains(horizontal, leading) holds, but
// contains(leading, horizontal) does not, because 2 & 10 is 2, not 10.
constexpr bool contains(Edges set, Edges edge) { return (unsigned(set) & unsigned(edge)) == unsigned(edge); }

// Lengths per side; the layout adds leading plus trailing to a width and top plus bottom to a
// height.
struct EdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;
    constexpr bool operator==(const EdgeInsets&) const = default;
};

// For a ratio of 2 offered 100 × 100, fit proposes 100 × 50 (inside the offer) and fill proposes
// 200 × 100 (covering it).
enum class ContentMode { fit, fill };

}  // namespace ui
