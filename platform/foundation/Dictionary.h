#pragma once
// Small property values and dictionaries of them, keyed by strings: what launch options,
// open-URL options and user-info dictionaries carry.
#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "foundation/URL.h"

namespace foundation {

using Value = std::variant<bool, std::int64_t, double, std::string, URL>;
using Dictionary = std::map<std::string, Value>;

// A one-line form for logs: true, 42, 1.5, "text", <corvalo://home>.
std::string describe(const Value& value);
// {key = value; ...} in key order.
std::string describe(const Dictionary& dictionary);

}  // namespace foundation
