// One reporter run: the filter first (it decides which atoms are worth
// keeping), then the parse, then the report.
#include "filter.h"

#include "filter_set.h"
#include "parser.h"
#include "report.h"
#include "scanner.h"

FilterResult runAnswerFilter(Reader reader, const std::string& filterList, const ReportOptions& options,
                             OutputSink* sink) {
    Filter filter = makeFilter(filterList);
    ParseResults results;
    results.options = options;
    if (options.stream && sink) {
        results.sink = sink;
        reader.hooks.beforeRead = writeListedSoFar;
        reader.hooks.context = &results;
    }
    Scanner scanner = makeScanner(reader);
    FilterResult result;
    // A syntax error still gets its report: the parse keeps what it gathered.
    int parsed = yyparse(scanner, filter, results, result.err);
    if (parsed == PARSE_SCAN_FAILED) {
        // The lines read whole before the failure stay written under --stream.
        if (results.sink && listingWanted(results)) writeListedSoFar(&results, true);
        result.err += scanMessage(scanner.status);
        result.err += '\n';
        result.status = kExitFailure;
        return result;
    }
    if (parsed == PARSE_REFUSED) {
        // Nothing to report on: no line of the report is written, not even a
        // status line, so that the message is not taken for a report.
        result.status = kExitSyntaxError;
        return result;
    }
    result.syntaxError = parsed == PARSE_SYNTAX_ERROR;
    if (sink && sink->error != 0 && result.syntaxError) {
        // A failed write of the streamed listing ended the reading: the line
        // that this cut off is no syntax error; the sink holds the failure.
        result.syntaxError = false;
        result.err.clear();
    }
    if (result.syntaxError) result.status = kExitSyntaxError;
    endResults(results);
    result.out = makeReport(results);
    return result;
}

FilterResult runAnswerFilter(std::string_view solverOutput, const std::string& filterList, size_t blockSize,
                             const ReportOptions& options) {
    OutputSink sink;
    Reader reader = memoryReader(solverOutput, blockSize);
    FilterResult result = runAnswerFilter(reader, filterList, options, &sink);
    if (sink.memory.size > 0) {
        append(sink.memory, result.out.view());
        result.out = std::move(sink.memory);
    }
    return result;
}
