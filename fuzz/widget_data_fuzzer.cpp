// Any bytes as the stored record: a record or a decoding error that says something. A record
// written back as JSON decodes to an equal record.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "widget/WidgetData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto decoded = corvalo::decodeWidgetData(std::span(data, size));
    if (!decoded) {
        if (decoded.error().description().empty()) __builtin_trap();
        return 0;
    }
    const std::string written = nlohmann::ordered_json(decoded.value()).dump();
    const auto again = corvalo::decodeWidgetData(
        std::span(reinterpret_cast<const std::uint8_t*>(written.data()), written.size()));
    if (!again || !(again.value() == decoded.value())) __builtin_trap();
    return 0;
}
