// Command-line driver of answerfilter: options and filter list, then one
// in-process run on standard input, then the checked writes of its output.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "filter.h"
#include "interrupts.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: answerfilter [--optimal | --last] [--stream] [--costs] FILTERLIST < SOLVER-OUTPUT\n";

constexpr std::string_view kHelp =
    "Reports on a solver's output: clingo prog.lp 0 -V0 | answerfilter p,q/2\n"
    "FILTERLIST is comma-separated fields; it may begin with one '-', not two:\n"
    "  name      selects the atoms of that name, whatever their arguments\n"
    "  name/N    selects those with exactly N arguments; a tuple (2,3) by /2\n"
    "Atoms as the solver prints them: -rain(rome), p'(1), name(\"A B\"), (2,3).\n"
    "A line with a colon after its first word (Optimization: 7), or a message\n"
    "(2>&1), is the solver's; of its full output only models count.\n"
    "Listing mode: one line per answer set, its selected atoms each with '. '.\n"
    "Query mode (a line '? atom ?'; the last counts): after SATISFIABLE, one\n"
    "line: the atom if the first answer set holds it, else an empty line. Then\n"
    "ANSWER SET FOUND, INCONSISTENT, OPTIMUM FOUND; UNKNOWN alone hides all.\n"
    "  --optimal  only the answer sets of least cost, each once (Optimization:\n"
    "             compared left to right; one without a cost counts if none has)\n"
    "  --last     only the last answer set read. With either, a query is answered\n"
    "             from the first that counts, and OPTIMUM FOUND answers it too\n"
    "  --stream   write each listing line once read; an UNKNOWN comes after them\n"
    "  --costs    after each reported answer set its line 'Optimization: C1 C2'\n"
    "  -h, --help show this help and exit (--version: the version)\n"
    "Exit status: 0 report written; 1 usage or syntax error (the report then\n"
    "stops at the error), empty input, --outf=1 or 2; 2 input unreadable or\n"
    "output unwritable; 130 after Ctrl-C: the first reads on to the end, a\n"
    "second one (or SIGTERM, SIGHUP) stops at once; the report is written.\n";

// The status of a run that was interrupted or stopped.
constexpr int kExitInterrupted = 130;

// Writes a message to standard error: nowhere is left to report a failure of it.
void writeMessage(std::string_view text) {
    bool stopped = false;
    writeUnlessStopped(STDERR_FILENO, text, stopped);
}

// Writes the rest of the report through sink and closes standard output, so
// that a late failure is seen. Returns kExitOk, or the status of the failure
// after its message: a reader that has gone (EPIPE) ends the run quietly, as
// it ends any filter; a stop that cut the writing is no failure of the output.
int finishOutput(OutputSink& sink, std::string_view text) {
    if (writeOut(sink, text) && close(STDOUT_FILENO) == 0) return kExitOk;
    int error = sink.error != 0 ? sink.error : errno;
    if (sink.stopped) {
        writeMessage("answerfilter: standard output: stopped while writing the report\n");
        return kExitInterrupted;
    }
    if (error == EPIPE) return kExitFailure;
    std::string message = "answerfilter: standard output: ";
    message += std::strerror(error);
    message += '\n';
    writeMessage(message);
    return kExitFailure;
}

struct CommandLine {
    ReportOptions options;
    const char* filterList = nullptr;
    bool help = false;
    bool version = false;
    std::string error;  // what is wrong with the arguments, when something is
};

bool isOption(std::string_view arg) { return arg.substr(0, 2) == "--"; }

// Options stand before the filter list. No atom name begins with "--", so
// an argument that does is an option, and a field such as -rain is not one.
// Arguments after the filter list are ignored, but an option there would be
// silently lost, so it is an error.
CommandLine readCommandLine(int argc, char** argv) {
    CommandLine line;
    if (argc == 2 && std::string_view(argv[1]) == "-h") line.help = true;
    for (int i = 1; i < argc && !line.help && line.error.empty(); ++i) {
        std::string_view arg = argv[i];
        if (line.filterList) {
            if (isOption(arg)) line.error = "options stand before FILTERLIST: " + std::string(arg);
        } else if (!isOption(arg)) {
            line.filterList = argv[i];
        } else if (arg == "--help") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--optimal") {
            line.options.optimal = true;
        } else if (arg == "--last") {
            line.options.last = true;
        } else if (arg == "--stream") {
            line.options.stream = true;
        } else if (arg == "--costs") {
            line.options.costs = true;
        } else {
            line.error = "unknown option: " + std::string(arg);
        }
    }
    if (line.error.empty() && line.options.optimal && line.options.last)
        line.error = "--optimal and --last cannot be combined";
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line = readCommandLine(argc, argv);
    OutputSink sink;
    sink.fd = STDOUT_FILENO;
    if (!line.error.empty()) {
        writeMessage("answerfilter: " + line.error + "\n" + std::string(kUsage));
        return kExitUsage;
    }
    if (line.help) return finishOutput(sink, std::string(kUsage) + "\n" + std::string(kHelp));
    if (line.version) return finishOutput(sink, "answerfilter " ANSWERFILTER_VERSION "\n");
    if (!line.filterList) {
        writeMessage(kUsage);
        return kExitUsage;
    }

    // Without the handlers an interrupt ends the program as it always does.
    catchInterrupts(STDIN_FILENO);
    FilterResult result;
    try {
        Reader input = stoppableReader(STDIN_FILENO, kDefaultBlockSize);
        result = runAnswerFilter(input, line.filterList, line.options, &sink);
    } catch (const std::bad_alloc&) {
        writeMessage("answerfilter: report: out of memory\n");
        return kExitFailure;
    }
    // A line cut off by the user is no error in the solver's output: the
    // syntax error that the cut makes is not reported.
    bool cut = inputWasCut();
    if (cut && result.syntaxError) result.err.clear();
    writeMessage(result.err);
    if (result.status == kExitFailure) return result.status;  // the input could not be read
    int status = finishOutput(sink, result.out.view());
    if (status != kExitOk) return status;
    if (wasInterrupted()) return kExitInterrupted;
    return result.status;
}
