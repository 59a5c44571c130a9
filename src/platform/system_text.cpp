#include "platform/system_text.h"

#include <grp.h>
#include <pwd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace panelsmith::platform {

namespace {

/// Where a database entry's texts are kept first; a group of many members takes more,
/// up to kLargestEntry.
constexpr std::size_t kFirstEntrySize = 1024;
constexpr std::size_t kLargestEntry = std::size_t{1} << 20;
/// Room for the longest of the system's error texts.
constexpr std::size_t kErrorTextSize = 256;

// One entry of a database through its reentrant call `find(entry, buffer, size,
// found)`, its texts in `buffer`; false where there is none (or it cannot be read).
template <class Entry, class Find>
bool findEntry(Find find, Entry& entry, std::vector<char>& buffer) {
    buffer.resize(kFirstEntrySize);
    for (;;) {
        Entry* found = nullptr;
        const int error = find(&entry, buffer.data(), buffer.size(), &found);
        if (error == EINTR) continue;
        if (error == ERANGE && buffer.size() < kLargestEntry) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        return error == 0 && found != nullptr;
    }
}

bool findUser(uid_t uid, passwd& entry, std::vector<char>& buffer) {
    return findEntry(
        [uid](passwd* e, char* b, std::size_t n, passwd** found) { return ::getpwuid_r(uid, e, b, n, found); }, entry,
        buffer);
}

}  // namespace

std::string errorText(int errorNumber) {
    std::array<char, kErrorTextSize> buffer{};
    // The GNU form: the text may be a static one rather than the buffer.
    return ::strerror_r(errorNumber, buffer.data(), buffer.size());
}

std::optional<std::string> userName(uid_t uid) {
    passwd entry{};
    std::vector<char> buffer;
    if (!findUser(uid, entry, buffer)) return std::nullopt;
    return std::string(entry.pw_name);
}

std::optional<std::string> groupName(gid_t gid) {
    group entry{};
    std::vector<char> buffer;
    if (!findEntry(
            [gid](group* e, char* b, std::size_t n, group** found) { return ::getgrgid_r(gid, e, b, n, found); },
            entry, buffer))
        return std::nullopt;
    return std::string(entry.gr_name);
}

bool memberOfGroup(uid_t user, gid_t group) {
    passwd account{};
    std::vector<char> accountTexts;
    if (!findUser(user, account, accountTexts)) return false;
    if (account.pw_gid == group) return true;
    struct group members {};
    std::vector<char> memberTexts;
    if (!findEntry(
            [group](struct group* e, char* b, std::size_t n, struct group** found) {
                return ::getgrgid_r(group, e, b, n, found);
            },
            members, memberTexts))
        return false;
    for (char** member = members.gr_mem; member != nullptr && *member != nullptr; ++member)
        if (std::strcmp(account.pw_name, *member) == 0) return true;
    return false;
}

}  // namespace panelsmith::platform
