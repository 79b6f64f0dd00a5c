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
    "Reports on an answer-set solver's output; run the solver with -V0:\n"
    "  clingo prog.lp 0 -V0 | answerfilter p,q/2\n"
    "FILTERLIST is a comma-separated list of fields:\n"
    "  name      selects the atoms of that name, whatever their arguments\n"
    "  name/N    selects the atoms of that name with exactly N arguments\n"
    "Atoms are read as the solver prints them: -rain(rome), temp(berlin,-3),\n"
    "p'(1), name(\"Alice Smith\"), at(pos(0,0)), move((1,a),()), #inf.\n"
    "Listing mode (no query line in the input): one line per answer set with\n"
    "its selected atoms, each as written without blanks between tokens, then '. '.\n"
    "Query mode (a line '? atom ?' anywhere; the last one counts): after\n"
    "SATISFIABLE, one line: the atom if the first answer set holds it, else\n"
    "nothing. Then ANSWER SET FOUND, INCONSISTENT and OPTIMUM FOUND, each at\n"
    "most once, in this order; after UNKNOWN the report is UNKNOWN alone.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 when the report was written (also after a syntax error),\n"
    "1 without a filter list, 2 when the input cannot be read or the report\n"
    "cannot be written, 130 after Ctrl-C: the first reads on to the end of\n"
    "the input, a second one (or SIGTERM) stops at once; the report is written.\n";

// The status of a run whose report was written after a caught interrupt.
constexpr int kExitInterrupted = 130;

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

    // Without the handlers an interrupt ends the program as it always does.
    catchInterrupts(STDIN_FILENO);
    FilterResult result;
    try {
        result = runAnswerFilter(fdReader(STDIN_FILENO, kDefaultBlockSize), argv[1]);
    } catch (const std::bad_alloc&) {
        writeAll(STDERR_FILENO, "answerfilter: report: out of memory\n");
        return kExitFailure;
    }
    // A line cut off by the user is no error in the solver's output: the
    // syntax error that the cut makes is not reported.
    if (inputWasCut() && result.syntaxError) result.err.clear();
    writeAll(STDERR_FILENO, result.err);  // nowhere left to report a failure here
    if (result.status != kExitOk) return result.status;
    int status = finishOutput(result.out.view());
    return status == kExitOk && wasInterrupted() ? kExitInterrupted : status;
}
