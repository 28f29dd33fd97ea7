/*
 * Turns the entitlements JSON text into an Entitlements record. Any parse error or wrongly shaped
 * member is printed to standard error and yields an empty record, so the host keeps starting with
 * no app groups.
 */
#include "scripthost/ModuleProvider.h"

#include <nlohmann/json.hpp>

#include "foundation/Console.h"

namespace scripthost {

Entitlements decodeEntitlements(std::string_view json) {
    auto fail = [](const std::string& why) {
        foundation::printError("host: cannot decode the code-signing entitlements (" + why +
                               "); running without app groups");
        return Entitlements{};
    };
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(json.begin(), json.end());
    } catch (const nlohmann::json::exception& error) {
        return fail(error.what());
    }
    if (!document.is_object()) return fail("not a JSON object");
    Entitlements entitlements;
    auto groups = document.find("appGroups");
    // A missing or null "appGroups" is not an error: appGroups stays unset, and ModuleContext
    // reads an unset list as empty.
    if (groups == document.end() || groups->is_null()) return entitlements;
    if (!groups->is_array()) return fail("appGroups: not a list");
    std::vector<std::string> list;
    for (std::size_t i = 0; i < groups->size(); ++i) {
        const auto& group = (*groups)[i];
        // One entry that is not text throws away the whole list, not only that entry. For example,
        // ["a", 3] fails at index 1.
        if (!group.is_string()) return fail("appGroups[" + std::to_string(i) + "]: not a text");
        list.push_back(group.get<std::string>());
    }
    entitlements.appGroups = std::move(list);
    return entitlements;
}

}  // namespace scripthost
