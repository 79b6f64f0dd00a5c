// Preloaded into factconv by an end-to-end test: close() of a file whose
// name ends in "close-fails" closes it and then reports EIO, as a network
// file system may when it writes the data back at the close. A local file
// system gives no way to make a close fail.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

extern "C" int close(int fd) {
    using Close = int (*)(int);
    static Close real = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "close"));
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    constexpr std::string_view kSuffix = "close-fails";
    bool fail = n >= static_cast<ssize_t>(kSuffix.size()) &&
                std::memcmp(path + n - kSuffix.size(), kSuffix.data(), kSuffix.size()) == 0;
    int result = real(fd);
    if (fail && result == 0) {
        errno = EIO;
        return -1;
    }
    return result;
}
