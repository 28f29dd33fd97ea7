// Any text as the application's entitlements: the host decodes it or runs without app groups.
// What decodes writes back as JSON that decodes to the same record.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "foundation/Console.h"
#include "scripthost/ModuleProvider.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    foundation::ConsoleCapture quiet;  // the failures' lines, one per input
    const auto entitlements = scripthost::decodeEntitlements(text);
    if (entitlements.appGroups) {
        const nlohmann::json written = {{"appGroups", *entitlements.appGroups}};
        if (!(scripthost::decodeEntitlements(written.dump()) == entitlements)) __builtin_trap();
        if (!quiet.errors().empty()) __builtin_trap();
    }
    if (quiet.errors().size() > 1) __builtin_trap();
    return 0;
}
