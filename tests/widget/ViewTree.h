/*
 * Wraps a resolved widget view so view tests can query it. The constructor resolves a view in an
 * environment that defaults to English, light and small. nodes walks the tree depth first through
 * a filter, and every typed query (all, texts, symbols, text, symbol, components) is built on that
 * walk. A single look-up that finds nothing adds a non-fatal gtest failure that prints the whole
 * tree as JSON, then returns a static empty node so the test can go on.
 */
#pragma once
// The resolved tree of a widget view, with the look-ups the view tests make on it.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ui/Resolve.h"
#include "widget/WidgetColors.h"

namespace ui {
// gtest finds PrintTo by argument-dependent lookup, so these overloads must sit in namespace ui
// beside the types for failures to print as JSON.
inline void PrintTo(const Color& c, std::ostream* os) { *os << toJSON(c).dump(); }
inline void PrintTo(const Font& f, std::ostream* os) { *os << toJSON(f).dump(); }
inline void PrintTo(const Shape& s, std::ostream* os) { *os << toJSON(s).dump(); }
}  // namespace ui

namespace corvalo::testing {

inline ui::Environment environment(ui::ColorScheme scheme = ui::ColorScheme::light,
                                   ui::WidgetFamily family = ui::WidgetFamily::systemSmall) {
    ui::Environment env;
    env.colorScheme = scheme;
    env.widgetFamily = family;
    env.language = "en";
    return env;
}

struct ViewTree {
    ui::ResolvedView root;

    explicit ViewTree(const ui::View& view, const ui::Environment& env = environment())
        : root(ui::resolve(view, env)) {}
    // Takes an already resolved subtree; components uses it to wrap a copy of each matching node.
    explicit ViewTree(ui::ResolvedView resolved) : root(std::move(resolved)) {}

    // Every node, depth first, parents before their children.
    std::vector<const ui::ResolvedView*> nodes(const std::function<bool(const ui::ResolvedView&)>& keep) const {
        std::vector<const ui::ResolvedView*> out;
        // A std::function lets the lambda call itself. The pointers collected point into root, so
        // they are valid only while this ViewTree exists and root is not changed.
        std::function<void(const ui::ResolvedView&)> walk = [&](const ui::ResolvedView& n) {
            if (keep(n)) out.push_back(&n);
            for (const auto& c : n.children) walk(c);
        };
        walk(root);
        return out;
    }

    template <class Kind>
    std::vector<const Kind*> all() const {
        std::vector<const Kind*> out;
        // get follows holds_alternative on the same node, so it cannot throw.
        for (const auto* n : nodes([](const ui::ResolvedView& v) { return std::holds_alternative<Kind>(v.kind); }))
            out.push_back(&std::get<Kind>(n->kind));
        return out;
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto* t : all<ui::resolved::Text>()) out.push_back(t->string);
        return out;
    }
    std::vector<std::string> symbols() const {
        std::vector<std::string> out;
        for (const auto* s : all<ui::resolved::Symbol>()) out.push_back(s->name);
        return out;
    }
    // The text showing exactly `string`; fails the test when there is none.
    const ui::resolved::Text& text(const std::string& string) const {
        for (const auto* t : all<ui::resolved::Text>())
            if (t->string == string) return *t;
        ADD_FAILURE() << "no text \"" << string << "\" in " << json();
        // Static so the returned reference outlives the call; callers reading it after a failed
        // look-up get default values instead of a crash.
        static const ui::resolved::Text none;
        return none;
    }
    const ui::resolved::Symbol& symbol(const std::string& name) const {
        for (const auto* s : all<ui::resolved::Symbol>())
            if (s->name == name) return *s;
        ADD_FAILURE() << "no symbol \"" << name << "\" in " << json();
        static const ui::resolved::Symbol none;
        return none;
    }
    // Unlike text, this reports absence without failing the test.
    bool hasText(const std::string& string) const {
        auto t = texts();
        return std::find(t.begin(), t.end(), string) != t.end();
    }
    bool hasSymbol(const std::string& name) const {
        auto s = symbols();
        return std::find(s.begin(), s.end(), name) != s.end();
    }

    // The bodies of a component ("CompactEventRow"), as subtrees.
    std::vector<ViewTree> components(const std::string& name) const {
        std::vector<ViewTree> out;
        // Each node listing the name is returned, parents first, so a matching node nested in
        // another matching node appears in both subtrees and is counted twice.
        for (const auto* n : nodes([&](const ui::ResolvedView& v) {
                 return std::find(v.components.begin(), v.components.end(), name) != v.components.end();
             }))
            out.emplace_back(*n);
        return out;
    }
    std::size_t count(const std::string& component) const { return components(component).size(); }

    // Indents one space per level, for failure messages.
    std::string json() const { return ui::toJSON(root).dump(1); }
};

inline ui::Color hex(const char* text) { return colorFromHex(text); }

}  // namespace corvalo::testing
