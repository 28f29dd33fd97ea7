/*
 * Builds the context's app-group list and the file-system module's container list. It also keeps
 * the process-wide last linking URL, guarded by one mutex.
 */
#include "scripthost/Modules.h"

#include <mutex>

#include "foundation/AppGroup.h"
#include "scripthost/ModuleProvider.h"
#include "scripthost/ScriptSide.h"

namespace scripthost {
namespace {
std::mutex linkingMutex;
std::optional<foundation::URL> lastLinkingURL;
}  // namespace

ModuleContext::ModuleContext(const ModuleProvider& provider)
    : appGroups_(provider.codeSignEntitlements().appGroups.value_or(std::vector<std::string>{})) {}

FileSystemModule::FileSystemModule(ModuleContext& context) : Module(context) {
    for (const auto& group : context.appGroups())
        if (auto path = foundation::appGroupContainer(group)) containers_.emplace_back(group, path->string());
}

void LinkingModule::recordURL(const foundation::URL& url) {
    std::lock_guard lock(linkingMutex);
    // Each call replaces the previous URL; only the latest is kept.
    lastLinkingURL = url;
}

std::optional<foundation::URL> LinkingModule::lastURL() {
    std::lock_guard lock(linkingMutex);
    return lastLinkingURL;
}

}  // namespace scripthost
