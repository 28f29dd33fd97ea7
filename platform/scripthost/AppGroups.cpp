/*
 * Builds the folder of an app group as the containers root, a '/', and the group's identifier. The
 * root is the first usable setting among three environment variables.
 */
#include "scripthost/AppGroups.h"

#include <cstdlib>

namespace scripthost {
namespace {

std::optional<std::string> containersRoot() {
    // APP_GROUP_CONTAINERS counts whenever it is non-empty, even if relative; XDG_DATA_HOME and
    // HOME count only when they start with '/'.
    if (const char* root = std::getenv("APP_GROUP_CONTAINERS"); root != nullptr && *root != '\0') return root;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/')
        return std::string(data) + "/app-group-containers";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
        return std::string(home) + "/.local/share/app-group-containers";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> appGroupContainerPath(std::string_view group) {
    if (group.empty() || group == "." || group == ".." || group.find('/') != std::string_view::npos ||
        group.find('\0') != std::string_view::npos)
        return std::nullopt;
    auto root = containersRoot();
    if (!root) return std::nullopt;
    // Drops one trailing slash so the join does not double it: a root "/data/" and group "g" give
    // "/data/g".
    if (root->size() > 1 && root->back() == '/') root->pop_back();
    return *root + "/" + std::string(group);
}

}  // namespace scripthost
