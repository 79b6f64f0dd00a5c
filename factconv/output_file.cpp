// Replacing the output file safely: the structure goes into a new file in
// the same folder, which is renamed over the old one only when complete.
#include "output_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "removal_signals.h"

namespace {

// The path that names folder with no link on the way ("/proc/self/fd"
// becomes "/proc/PID/fd"), or empty.
std::string resolved(const char* folder) {
    char* real = realpath(folder, nullptr);
    if (real == nullptr) return {};
    std::string path = real;
    free(real);
    return path;
}

// The descriptor of this process that entry of folder names, where folder
// is in /proc, or -1. The folder counts as this process's own folder of
// descriptors by what it resolves to, not by its spelling: /dev/fd leads to
// /proc/self/fd, /proc/self to /proc/PID, /proc/thread-self to
// /proc/PID/task/TID, and further links may lead to any of them.
int ownDescriptor(const std::string& folder, std::string_view entry) {
    std::string path = resolved(folder.c_str());
    bool own = !path.empty() && (path == resolved("/proc/self/fd") || path == resolved("/proc/thread-self/fd"));
    if (!own || entry.empty() || entry.size() > 9) return -1;
    int fd = 0;
    for (char c : entry) {
        if (c < '0' || c > '9') return -1;
        fd = fd * 10 + (c - '0');
    }
    return fd;
}

// The name that open(path) finally reaches, following symbolic links in
// the last component (the folders on the way need no following: the new
// file goes into the same folder either way). Empty when a link lives in
// /proc, as /dev/stdout and /dev/fd/N lead there: such a link names an open
// descriptor (a pipe, a deleted file), not a place for a new file; then
// descriptor is the one of this process that it names, if any.
std::string linkTarget(const char* path, int& descriptor) {
    descriptor = -1;
    std::string name = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
        size_t slash = name.rfind('/');
        std::string folder = slash == std::string::npos ? "." : name.substr(0, slash + 1);
        struct statfs fs;
        if (statfs(folder.c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC) {
            descriptor = ownDescriptor(folder, std::string_view(name).substr(slash + 1));
            return {};
        }
        std::string link(static_cast<size_t>(st.st_size) + 256, '\0');
        ssize_t n = readlink(name.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<size_t>(n) == link.size()) return name;
        link.resize(static_cast<size_t>(n));
        name = !link.empty() && link[0] != '/' && slash != std::string::npos ? folder + link : link;
    }
    return name;
}

// Creates the new file next to target, under a name that no other run or
// user can hold (random part, O_EXCL) and that says where a leftover came
// from. Returns 0 or errno; on success the signal handler knows the name.
int createTemporary(const std::string& target, OutputFile& file) {
    size_t slash = target.rfind('/');
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty()) return EISDIR;
    // Room for the suffix within the longest file name of common file systems.
    constexpr size_t kLongestBase = 200;
    std::string name = target.substr(0, target.size() - base.size()) +
                       base.substr(0, kLongestBase) + ".factconv-XXXXXX";
    RemovalSignalsBlocked blocked;
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    int moved = aboveStandardStreams(fd);
    if (moved < 0) {
        int saved = errno;
        unlink(name.c_str());
        return saved;
    }
    file.fd = moved;
    file.target = target;
    file.temporary = std::move(name);
    removeOnSignal(file.temporary.c_str());
    return 0;
}

// Gives the new file the old one's owner, group and mode; false when the
// owner or group cannot be kept (a run that is not root, on another user's
// file), and the file should be rewritten in place instead.
bool takeAttributes(int fd, const struct stat& old) {
    struct stat now;
    if (fstat(fd, &now) != 0) return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        fchown(fd, old.st_uid, old.st_gid) != 0) {
        return false;
    }
    // After the owner: a change of owner clears the set-user-ID bits.
    return fchmod(fd, old.st_mode & 07777) == 0;
}

mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

int aboveStandardStreams(int fd) {
    if (fd < 0 || fd > 2) return fd;
    int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    int saved = errno;
    close(fd);
    errno = saved;
    return moved;
}

int openOutput(const char* path, OutputFile& file) {
    // Before any file is made, and for every kind of output: a file size
    // limit then fails a write with EFBIG, which is reported and cleaned
    // up, instead of killing the process halfway.
    installRemovalHandlers();
    if (std::string_view(path).ends_with('/')) {
        // Never a file; the error is the one that creating it gives.
        int fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return errno;
        close(fd);
        return EISDIR;
    }
    int descriptor = -1;
    std::string target = linkTarget(path, descriptor);
    if (descriptor >= 0) {
        // One of this process's own descriptors (/dev/stdout): written
        // through a copy of it, which shares its offset and its append
        // mode, so that `>> log` appends and output written before the run
        // stays. Opened anew, the file would start again at its beginning.
        int shared = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
        if (shared >= 0) {
            file.fd = shared;
            return 0;
        }
    }
    // The existing file is opened first, so that one that cannot be written
    // fails before the scan, as it did when it was written in place.
    int existing = aboveStandardStreams(open(path, O_WRONLY | O_CLOEXEC));
    struct stat old {};
    if (existing >= 0) {
        struct stat named;
        bool replaceable = fstat(existing, &old) == 0 && S_ISREG(old.st_mode) && !target.empty() &&
                           stat(target.c_str(), &named) == 0 && named.st_dev == old.st_dev &&
                           named.st_ino == old.st_ino;
        if (!replaceable) {
            file.fd = existing;
            file.truncateFirst = true;
            return 0;
        }
    } else if (errno != ENOENT || target.empty()) {
        return errno;
    }
    int error = createTemporary(target, file);
    file.mode = existing >= 0 ? old.st_mode & 07777 : newFileMode();
    if (error == 0 && !(existing >= 0 ? takeAttributes(file.fd, old) : fchmod(file.fd, file.mode) == 0)) {
        error = EPERM;
        discardOutput(file);
        file.target.clear();
    }
    if (existing < 0) return error;
    if (error == 0) {
        close(existing);
        return 0;
    }
    if (error == ENOSPC || error == EDQUOT) {
        // A disk without room for a new file could not be trusted with a
        // rewrite of the old one either: keep it as it is.
        close(existing);
        return error;
    }
    // No new file can take the old one's place (a folder that is not
    // writable, the owner cannot be kept, a file system without files of
    // its own making): write it in place, as before, rather than refuse a
    // file that can be written.
    file.fd = existing;
    file.truncateFirst = true;
    return 0;
}

int commitOutput(OutputFile& file) {
    int fd = file.fd;
    file.fd = -1;
    if (file.temporary.empty()) return close(fd) == 0 ? 0 : errno;
    int error = 0;
    // Again after the writes: a write by a user other than root clears the
    // set-user-ID and set-group-ID bits.
    if (fchmod(fd, file.mode) != 0) error = errno;
    // The data must be on the disk before the name points to it: after a
    // crash, the name holds either the old file or the whole new one.
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0) {
        RemovalSignalsBlocked blocked;
        if (rename(file.temporary.c_str(), file.target.c_str()) != 0) error = errno;
        else removeOnSignal(nullptr);
    }
    if (error != 0) discardOutput(file);
    file.temporary.clear();
    return error;
}

void discardOutput(OutputFile& file) {
    if (file.fd >= 0) close(file.fd);
    file.fd = -1;
    if (file.temporary.empty()) return;
    RemovalSignalsBlocked blocked;
    unlink(file.temporary.c_str());
    removeOnSignal(nullptr);
    file.temporary.clear();
}
