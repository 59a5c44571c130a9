#include "platform/qt/posix_files.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace panelsmith::platform::qt {

std::string describeNonRegular(mode_t mode) {
    if (S_ISFIFO(mode)) return "is a named pipe (FIFO), not a regular file";
    if (S_ISCHR(mode)) return "is a character device, not a regular file";
    if (S_ISBLK(mode)) return "is a block device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    if (S_ISDIR(mode)) return "is a folder, not a regular file";
    return "is not a regular file";
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

OpenedFile openRegularFile(const std::string& path, LastLink lastLink) {
    OpenedFile opened;
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (lastLink == LastLink::Refuse ? O_NOFOLLOW : 0);
    do {
        opened.fd = ::open(path.c_str(), flags);
    } while (opened.fd < 0 && errno == EINTR);
    if (opened.fd < 0) {
        opened.absent = errno == ENOENT;
        opened.why = std::string("cannot be read (") + std::strerror(errno) + ")";
        return opened;
    }
    struct stat info {};
    if (::fstat(opened.fd, &info) != 0) {
        opened.why = std::string("cannot be looked at (") + std::strerror(errno) + ")";
    } else if (!S_ISREG(info.st_mode)) {
        opened.why = describeNonRegular(info.st_mode);
    } else {
        return opened;
    }
    ::close(opened.fd);
    opened.fd = -1;
    return opened;
}

bool syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    ::close(fd);
    return result == 0;
}

}  // namespace panelsmith::platform::qt
