// Runs a built program as a child process for end-to-end tests: feeds its
// standard input, captures standard output, standard error and exit status.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct RunSpec {
    std::string program;               // path of the executable
    std::vector<std::string> args;     // arguments after the program name
    std::string stdinText;             // written to a pipe on standard input
    std::optional<std::string> stdinPath;  // else: standard input opened from this path
    bool closeStdin = false;           // else: standard input closed (<&-)
    std::optional<std::string> stdoutPath; // else: standard output to this path (e.g. /dev/full)
    std::string workdir;               // run here when not empty
};

struct RunResult {
    std::string out;    // standard output (empty when redirected to stdoutPath)
    std::string err;    // standard error
    int status = -1;    // exit status, or 128 + signal number
};

// Runs request to completion; aborts the test binary when the child cannot start.
RunResult runProgram(const RunSpec& request);

// Reads a whole file ("" when it cannot be read) and writes one (throws on failure).
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// Makes a fresh empty directory for one test and returns its path.
std::string makeTempDir();

// "" when actual equals expected, else their sizes and the first byte where
// they part: outputs of many megabytes must not be printed whole.
std::string describeDifference(const std::string& actual, const std::string& expected);
