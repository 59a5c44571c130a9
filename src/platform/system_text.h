#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

// What the system says, read in a way any thread may use: the looks at devices and
// their holders run beside the user-interface thread, and the C library's plain
// strerror, getpwuid and getgrgid hand out buffers the next call on any thread
// overwrites.

namespace panelsmith::platform {

/// The system's own words for `errorNumber` (errno): "Permission denied".
std::string errorText(int errorNumber);

/// The name of user `uid` in the user database; nullopt where it has none.
std::optional<std::string> userName(uid_t uid);

/// The name of group `gid` in the group database; nullopt where it has none.
std::optional<std::string> groupName(gid_t gid);

/// Whether the group database makes `user` a member of `group`: its primary group, or
/// listed among the group's members.
bool memberOfGroup(uid_t user, gid_t group);

}  // namespace panelsmith::platform
