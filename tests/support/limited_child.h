// Memory tests of both programs: a case runs in a child process under an
// address-space limit, so that running out ends the child, not the test
// binary, and the child reports by its exit status what it saw.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// The sanitizer's shadow memory takes far more address space than any limit
// a test sets, and its mappings move what /proc reports.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

// A figure of this process from /proc/self/status, in bytes ("VmSize",
// "VmRSS", "VmHWM"); 0 when it cannot be read.
std::size_t statusBytes(const char* field);

// Writes all of text to fd; a writer process that cannot exits 1.
void putAll(int fd, std::string_view text);

// Runs child in a process of its own, so that its address-space limit and
// its exit end nothing here. Returns its exit status, -1 when it did not
// exit (a crash) or could not be started.
int childExitStatus(const std::function<void()>& child);

// In a child: writeInput feeds a pipe from a process of its own, while run
// reads the pipe under an address-space limit of limit bytes. Exits with
// what run returns, 3 when memory ran out, 5 when the set-up failed.
[[noreturn]] void runPipedUnderLimit(const std::function<void(int)>& writeInput, std::size_t limit,
                                     const std::function<int(int)>& run);
