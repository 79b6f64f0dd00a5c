/*
 * Runs test cases in child processes: reads a figure of this process from /proc/self/status,
 * writes a whole text to a descriptor, forks and collects an exit status, and feeds a pipe from a
 * writer process while the reader runs under an address-space limit.
 */
#include "limited_child.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

std::size_t statusBytes(const char* field) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    std::size_t kib = 0;
    std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        // The name must be followed directly by ':', so a field whose name only starts with it
        // does not match.
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kib = std::strtoull(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kib * 1024;
}

void putAll(int fd, std::string_view text) {
    for (std::size_t done = 0; done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) _exit(1);
        done += static_cast<std::size_t>(n);
    }
}

int childExitStatus(const std::function<void()>& child) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        child();
        // _exit keeps the child from running the parent's atexit handlers.
        _exit(0);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void runPipedUnderLimit(const std::function<void(int)>& writeInput, std::size_t limit,
                        const std::function<int(int)>& run) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) _exit(5);
    pid_t writer = fork();
    if (writer < 0) _exit(5);
    if (writer == 0) {
        close(pipeFds[0]);
        writeInput(pipeFds[1]);
        close(pipeFds[1]);
        _exit(0);
    }
    // Closing the write end here lets run see end of file once the writer finishes.
    close(pipeFds[1]);
    // The limit is set after the fork, so the writer is not held to it.
    rlimit cap{limit, limit};
    if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(5);
    int code = 0;
    try {
        code = run(pipeFds[0]);
    } catch (const std::bad_alloc&) {
        code = 3;
    }
    _exit(code);
}
