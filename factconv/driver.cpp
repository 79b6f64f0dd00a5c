// Command-line driver: checks the words before touching any file, refuses to
// overwrite its own input, and reports every failed write.
#include "driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "convert.h"

#ifndef FACTCONV_VERSION
#define FACTCONV_VERSION "unknown"
#endif

namespace {

constexpr std::string_view kUsage =
    "Usage: factconv INPUTFILE OUTPUTFILE WORD...\n"
    "Converts the ground facts of INPUTFILE (standard input when it cannot be\n"
    "opened) into a structure file OUTPUTFILE for the vocabulary WORD...\n"
    "\n"
    "Words, read left to right:\n"
    "  f                 the next declared symbol is a function\n"
    "  p                 the next declared symbol is partial\n"
    "  Name              a symbol\n"
    "  Name[n] T1 .. Tn  a symbol whose argument positions fill the domains T1..Tn\n"
    "  Name[lo]..[hi]    a symbol written as a range when it has no facts\n"
    "\n"
    "Exit status: 0 success, 1 usage error, 2 input or output failure.\n";

// Writes all of text to fd; false when a write fails.
bool writeAll(int fd, std::string_view text) {
    OutputBuffer out;
    out.fd = fd;
    put(out, text);
    return flushOutput(out);
}

void report(std::string_view message) {
    std::string line = "factconv: " + std::string(message) + "\n";
    (void)writeAll(2, line);
}

int printText(std::string_view text) {
    if (writeAll(1, text)) return kExitOk;
    report(std::string("standard output: ") + std::strerror(errno));
    return kExitFailure;
}

// Opens the input, falling back to standard input as the format demands;
// the fallback is announced unless the name was "-".
int openInput(const char* path) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) return fd;
    if (std::string_view(path) != "-")
        report(std::string(path) + ": " + std::strerror(errno) + "; reading standard input");
    return 0;
}

// True when path names the same regular file as the open descriptor fd:
// truncating it would destroy the facts before they are read.
bool isSameFile(int fd, const char* path) {
    struct stat in, out;
    if (fstat(fd, &in) != 0 || stat(path, &out) != 0) return false;
    return S_ISREG(in.st_mode) && S_ISREG(out.st_mode) && in.st_dev == out.st_dev &&
           in.st_ino == out.st_ino;
}

int convertFiles(const char* inputPath, const char* outputPath, const Declarations& decl) {
    int inFd = openInput(inputPath);
    if (isSameFile(inFd, outputPath)) {
        report(std::string(outputPath) + ": is the input file; not overwritten");
        return kExitUsage;
    }
    OutputBuffer out;
    out.fd = open(outputPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out.fd < 0) {
        report(std::string(outputPath) + ": " + std::strerror(errno));
        return kExitFailure;
    }
    std::string error, warning;
    int status = convertStream(fdReader(inFd), decl, out, error, warning);
    if (status != kExitOk) {
        // The scanner's own messages stand alone, without the program name.
        (void)writeAll(2, error + "\n");
        close(out.fd);
        return status;
    }
    bool written = flushOutput(out);
    bool closed = close(out.fd) == 0;
    if (!written || !closed) {
        report(std::string(outputPath) + ": " + std::strerror(written ? errno : out.error));
        return kExitFailure;
    }
    if (!warning.empty()) report(warning);
    return kExitOk;
}

}  // namespace

int runFactconv(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) return printText(kUsage);
    if (args.size() == 1 && args[0] == "--version") {
        return printText("factconv " FACTCONV_VERSION "\n");
    }
    if (args.size() < 3) {
        (void)writeAll(2, "Not enough input arguments: inputfile outputfile vocabulary!\n");
        return kExitUsage;
    }
    try {
        Declarations decl;
        std::string error =
            readDeclarations(std::vector<std::string>(args.begin() + 2, args.end()), decl);
        if (!error.empty()) {
            report(error);
            return kExitUsage;
        }
        return convertFiles(argv[1], argv[2], decl);
    } catch (const std::bad_alloc&) {
        report("out of memory");
    } catch (const std::length_error& e) {
        report(e.what());
    }
    return kExitFailure;
}
