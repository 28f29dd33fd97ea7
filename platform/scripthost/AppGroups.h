#pragma once
// Shared containers of app groups: the folder <containers root>/<group>. The root is the
// environment variable APP_GROUP_CONTAINERS when set, else app-group-containers under the
// user's data folder ($XDG_DATA_HOME, else ~/.local/share).
#include <optional>
#include <string>
#include <string_view>

namespace scripthost {

// The container of the group, or nothing for an identifier that cannot name a folder
// (empty, holding '/' or a NUL, "." or "..") or when there is no root.
std::optional<std::string> appGroupContainerPath(std::string_view group);

}  // namespace scripthost
