#pragma once
// Shared containers of app groups: the folder <containers root>/<group>. The root is, first
// found: the one an AppGroupContainersOverride sets (the programs' --containers option, tests),
// the environment variable APP_GROUP_CONTAINERS, app-group-containers under $XDG_DATA_HOME,
// app-group-containers under ~/.local/share.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

namespace foundation {

// The longest identifier whose suite file, "<group>.plist", a file system can name (255 bytes).
inline constexpr std::size_t maxAppGroupNameLength = 255 - 6;

// Whether the identifier can name a container: not empty, no '/', no NUL, no "..", not ".", at
// most maxAppGroupNameLength bytes.
bool isValidAppGroupName(std::string_view group);

// Nothing when no root can be found (no override, no variable, no home folder).
std::optional<std::filesystem::path> appGroupContainersRoot();

// The group's container folder (which need not exist yet), or nothing for an identifier that
// cannot name one or when there is no root.
std::optional<std::filesystem::path> appGroupContainer(std::string_view group);

// Puts the containers under `root` until destroyed; the previous root comes back then.
class AppGroupContainersOverride {
public:
    explicit AppGroupContainersOverride(std::filesystem::path root);
    ~AppGroupContainersOverride();
    AppGroupContainersOverride(const AppGroupContainersOverride&) = delete;
    AppGroupContainersOverride& operator=(const AppGroupContainersOverride&) = delete;

private:
    std::optional<std::filesystem::path> previous_;
};

}  // namespace foundation
