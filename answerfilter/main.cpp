// Command-line driver of answerfilter: arguments, then one in-process run on
// standard input, then the checked writes of its output.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "filter.h"

namespace {

constexpr std::string_view kUsage = "Usage: answerfilter FILTERLIST < SOLVER-OUTPUT\n";

constexpr std::string_view kHelp =
    "Reads a solver's text output on standard input and reports on it.\n"
    "FILTERLIST is a comma-separated list of predicate names.\n"
    "\n"
    "Listing mode (no query line in the input): for each answer set in order,\n"
    "one line with its selected atoms, each printed as name(args). followed by\n"
    "a blank.\n"
    "Query mode (a query line '? atom ?' anywhere in the input; the last one\n"
    "counts): if the input reported SATISFIABLE, one line answers whether the\n"
    "query atom occurs in the first answer set.\n"
    "Status lines follow in this fixed order, each at most once: ANSWER SET FOUND,\n"
    "INCONSISTENT and OPTIMUM FOUND. If the input reported UNKNOWN, the whole\n"
    "report is the one line UNKNOWN.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when the report was written (also after a syntax error in the\n"
    "input), 1 without a filter list, 2 when standard input cannot be read or the\n"
    "report cannot be written.\n";

// Writes all of text to fd; false (errno set) when a write fails.
bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Writes text to standard output and closes it, so that a late failure is seen.
int finishOutput(std::string_view text) {
    if (writeAll(STDOUT_FILENO, text) && close(STDOUT_FILENO) == 0) return kExitOk;
    std::string message = "answerfilter: standard output: ";
    message += std::strerror(errno);
    message += '\n';
    writeAll(STDERR_FILENO, message);
    return kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        writeAll(STDERR_FILENO, kUsage);
        return kExitUsage;
    }
    std::string_view first = argv[1];
    if (argc == 2 && (first == "--help" || first == "-h")) {
        return finishOutput(std::string(kUsage) + "\n" + std::string(kHelp));
    }
    if (argc == 2 && first == "--version") return finishOutput("answerfilter " ANSWERFILTER_VERSION "\n");

    FilterResult result;
    try {
        result = runAnswerFilter(fdReader(STDIN_FILENO, kDefaultBlockSize), argv[1]);
    } catch (const std::bad_alloc&) {
        writeAll(STDERR_FILENO, "answerfilter: report: out of memory\n");
        return kExitFailure;
    }
    writeAll(STDERR_FILENO, result.err);  // nowhere left to report a failure here
    if (result.status != kExitOk) return result.status;
    return finishOutput(result.out.view());
}
