// Preloaded into factconv by end-to-end tests: calls on a file whose path
// holds a marker fail as a full disk, a network file system or a crash
// would make them fail, which no local file system does on demand.
//   write-fails   write() takes the file up to 4096 bytes, then ENOSPC
//   fsync-fails   fsync() reports EIO
//   close-fails   close() closes the file, then reports EIO
//   rename-fails  rename() onto such a name reports EIO
//   write-stops   the process stops itself (SIGSTOP) after the first write,
//                 so that a test can signal it in the middle of the output
#include <dlfcn.h>
#include <signal.h>
#include <cstdio>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// True when the file open at fd has a path that contains marker.
bool marked(int fd, const char* marker) {
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < 0) return false;
    path[n] = '\0';
    return std::strstr(path, marker) != nullptr;
}

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    if (fd > 2 && marked(fd, "write-fails")) {
        constexpr off_t kFree = 4096;
        off_t at = lseek(fd, 0, SEEK_CUR);
        if (at >= kFree) {
            errno = ENOSPC;
            return -1;
        }
        if (static_cast<off_t>(size) > kFree - at) size = static_cast<size_t>(kFree - at);
    }
    ssize_t result = real(fd, data, size);
    if (fd > 2 && result > 0 && marked(fd, "write-stops")) kill(getpid(), SIGSTOP);
    return result;
}

extern "C" int fsync(int fd) {
    static auto real = next<int (*)(int)>("fsync");
    if (marked(fd, "fsync-fails")) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

extern "C" int close(int fd) {
    static auto real = next<int (*)(int)>("close");
    bool fail = marked(fd, "close-fails");
    int result = real(fd);
    if (fail && result == 0) {
        errno = EIO;
        return -1;
    }
    return result;
}

extern "C" int rename(const char* from, const char* to) {
    static auto real = next<int (*)(const char*, const char*)>("rename");
    if (std::strstr(to, "rename-fails") != nullptr) {
        errno = EIO;
        return -1;
    }
    return real(from, to);
}
