/*
 * Finds where app-group containers live and which group names may name one. A process-wide root
 * override, guarded by a mutex, is installed and restored by AppGroupContainersOverride; overrides
 * nest, so they must be destroyed in the reverse order of creation. appGroupContainersRoot tries
 * the override, then environment variables. appGroupContainer validates the name before joining it
 * under the root.
 */
#include "foundation/AppGroup.h"

#include <cstdlib>
#include <mutex>

namespace foundation {
namespace {
std::mutex overrideMutex;
std::optional<std::filesystem::path> rootOverride;

// Treats unset and empty alike, so an empty APP_GROUP_CONTAINERS falls through to the next source.
const char* variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}
}  // namespace

bool isValidAppGroupName(std::string_view group) {
    // Refusing '/', "." and any "..", even inside "a..b", keeps the joined path one level under
    // the root.
    return !group.empty() && group.size() <= maxAppGroupNameLength && group != "." && group.find('/') == std::string_view::npos &&
           group.find('\0') == std::string_view::npos && group.find("..") == std::string_view::npos;
}

std::optional<std::filesystem::path> appGroupContainersRoot() {
    {
        std::lock_guard lock(overrideMutex);
        if (rootOverride) return rootOverride;
    }
    if (const char* root = variable("APP_GROUP_CONTAINERS")) return std::filesystem::path(root);
    // APP_GROUP_CONTAINERS is taken as it stands, but XDG_DATA_HOME and HOME count only when
    // absolute; a relative XDG_DATA_HOME falls through to HOME.
    if (const char* data = variable("XDG_DATA_HOME"); data != nullptr && *data == '/')
        return std::filesystem::path(data) / "app-group-containers";
    if (const char* home = variable("HOME"); home != nullptr && *home == '/')
        return std::filesystem::path(home) / ".local/share/app-group-containers";
    return std::nullopt;
}

std::optional<std::filesystem::path> appGroupContainer(std::string_view group) {
    if (!isValidAppGroupName(group)) return std::nullopt;
    auto root = appGroupContainersRoot();
    if (!root) return std::nullopt;
    return *root / std::string(group);
}

AppGroupContainersOverride::AppGroupContainersOverride(std::filesystem::path root) {
    std::lock_guard lock(overrideMutex);
    // Saving the old root lets the destructor put it back.
    previous_ = std::move(rootOverride);
    rootOverride = std::move(root);
}

AppGroupContainersOverride::~AppGroupContainersOverride() {
    std::lock_guard lock(overrideMutex);
    rootOverride = std::move(previous_);
}

}  // namespace foundation
