// Command-line driver: checks the words before touching any file, refuses to
// overwrite its own input, replaces an existing output only by a whole
// structure, and reports every failed write.
#include "driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "convert.h"
#include "output_file.h"
#include "write_all.h"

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
    "Every atom name and argument word gets a capital first letter: declare\n"
    "Edge for edge(a,b), and a negated name with its minus: -P for -p(a).\n"
    "Arguments are words (a, -a, p'), numbers (-3), ranges (1..5), strings\n"
    "(\"a b\") and #inf, #sup; p(a;b) is the two facts p(a) and p(b). A name\n"
    "not followed by ( is an atom without arguments (q.). Skipped with a\n"
    "warning: facts with a nested term or tuple, statements that are not\n"
    "facts (with :-, :~, a choice, a disjunction or an aggregate), and an\n"
    "atom left open at the end. Comments: % to the end of the line, %* to *%.\n"
    "Directives (#const, #show, #minimize ...) run to their full stop; #include\n"
    "is not followed. Facts with variables (X, _Y, _) are kept, with a warning.\n"
    "Constants (#const n=3.) and arithmetic (w(1+2), 0..n-1) are computed.\n"
    "\n"
    "Exit status: 0 success, 1 usage error, 2 input or output failure.\n";

// One line on standard error, "factconv: what: why tail" (": why" only when
// why is not empty), assembled in a buffer on the stack: a message needs no
// memory from the heap, so "out of memory" itself always gets out. A line
// longer than the buffer goes out in pieces.
void report(std::string_view what, std::string_view why = {}, std::string_view tail = {}) {
    char line[1024];
    size_t used = 0;
    auto add = [&](std::string_view piece) {
        while (!piece.empty()) {
            if (used == sizeof line) {
                (void)writeAll(2, std::string_view(line, used));
                used = 0;
            }
            size_t n = std::min(piece.size(), sizeof line - used);
            std::memcpy(line + used, piece.data(), n);
            used += n;
            piece.remove_prefix(n);
        }
    };
    add("factconv: ");
    add(what);
    if (!why.empty()) {
        add(": ");
        add(why);
    }
    add(tail);
    add("\n");
    (void)writeAll(2, std::string_view(line, used));
}

int printText(std::string_view text) {
    if (writeAll(1, text)) return kExitOk;
    report("standard output", std::strerror(errno));
    return kExitFailure;
}

// Opens the input, falling back to standard input so that the program can
// sit at the end of a pipe; the fallback is announced unless the name was "-".
int openInput(const char* path) {
    int fd = aboveStandardStreams(open(path, O_RDONLY | O_CLOEXEC));
    if (fd >= 0) return fd;
    if (std::string_view(path) != "-") report(path, std::strerror(errno), "; reading standard input");
    return 0;
}

// True when path names the same regular file as the open descriptor fd:
// writing it would destroy the facts before they are read.
bool isSameFile(int fd, const char* path) {
    struct stat in, out;
    if (fstat(fd, &in) != 0 || stat(path, &out) != 0) return false;
    return S_ISREG(in.st_mode) && S_ISREG(out.st_mode) && in.st_dev == out.st_dev &&
           in.st_ino == out.st_ino;
}

int convertFiles(const char* inputPath, const char* outputPath, const Declarations& decl) {
    int inFd = openInput(inputPath);
    if (isSameFile(inFd, outputPath)) {
        report(outputPath, "is the input file; not overwritten");
        return kExitUsage;
    }
    // Opened now, so that an output that cannot be written fails before the
    // scan. An existing file is replaced only by a whole structure.
    OutputFile file;
    if (int error = openOutput(outputPath, file); error != 0) {
        report(outputPath, std::strerror(error));
        return kExitFailure;
    }
    OutputBuffer out;
    out.fd = file.fd;
    out.truncateFirst = file.truncateFirst;
    std::string error;
    std::vector<std::string> warnings;
    int status;
    try {
        status = convertStream(fdReader(inFd), decl, out, error, warnings);
    } catch (...) {
        discardOutput(file);
        throw;
    }
    if (status != kExitOk) {
        discardOutput(file);
        // The scanner's own messages stand alone, without the program name.
        (void)writeAll(2, error);
        (void)writeAll(2, "\n");
        return status;
    }
    int failure = 0;
    if (!flushOutput(out)) {
        failure = out.error;
        discardOutput(file);
    } else {
        failure = commitOutput(file);
    }
    if (failure != 0) {
        report(outputPath, std::strerror(failure));
        return kExitFailure;
    }
    for (const std::string& warning : warnings) report(warning);
    return kExitOk;
}

int run(int argc, char** argv) {
    if (argc == 2) {
        std::string_view only = argv[1];
        if (only == "--help" || only == "-h") return printText(kUsage);
        if (only == "--version") return printText("factconv " FACTCONV_VERSION "\n");
    }
    if (argc < 4) {
        (void)writeAll(2, "Not enough input arguments: inputfile outputfile vocabulary!\n");
        return kExitUsage;
    }
    Declarations decl;
    std::string error = readDeclarations(std::vector<std::string>(argv + 3, argv + argc), decl);
    if (!error.empty()) {
        report(error);
        return kExitUsage;
    }
    return convertFiles(argv[1], argv[2], decl);
}

}  // namespace

int runFactconv(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        report("out of memory");
    } catch (const std::length_error& e) {
        report(e.what());
    }
    return kExitFailure;
}
