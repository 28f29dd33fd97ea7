// Formats and string tables come from outside the code (translators' files): whatever they hold,
// the formatter reads only the values it is given and the parser never fails hard.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/LocalizedString.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<ui::FormatArgument> arguments;
    if (size > 0) {
        for (std::uint8_t kinds = data[0], n = 0; n < kinds % 4; ++n)
            arguments.push_back((kinds >> (n + 2)) & 1 ? ui::FormatArgument(std::int64_t(-n)) : ui::FormatArgument("v"));
        text.remove_prefix(1);
    }
    ui::formatLenient(text, arguments);
    ui::formatExact(text, arguments);
    if (auto table = ui::parseStringsFile(text))
        for (const auto& [key, value] : *table) ui::formatExact(value, arguments);
    return 0;
}
