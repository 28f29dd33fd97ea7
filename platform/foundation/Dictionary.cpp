/*
 * Renders values and dictionaries as one-line text for logs. A dictionary's entries go through the
 * value form in the map's key order.
 */
#include "foundation/Dictionary.h"

#include <sstream>

namespace foundation {

std::string describe(const Value& value) {
    struct Visitor {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t n) const { return std::to_string(n); }
        std::string operator()(double d) const {
            std::ostringstream out;
            // The classic locale keeps '.' as the decimal point whatever the global locale is.
            out.imbue(std::locale::classic());
            out << d;
            return out.str();
        }
        // The string is quoted without escaping its contents.
        std::string operator()(const std::string& s) const { return '"' + s + '"'; }
        std::string operator()(const URL& url) const { return '<' + url.absoluteString() + '>'; }
    };
    return std::visit(Visitor{}, value);
}

std::string describe(const Dictionary& dictionary) {
    std::string out = "{";
    for (const auto& [key, value] : dictionary) {
        // A size above 1 means an entry follows "{", so "; " goes before every entry but the
        // first, as in {a = 1; b = true}.
        if (out.size() > 1) out += "; ";
        out += key + " = " + describe(value);
    }
    return out + "}";
}

}  // namespace foundation
