// One reporter run: the filter first (it decides which atoms are worth
// keeping), then the parse, then the report.
#include "filter.h"

#include "filter_set.h"
#include "parse_results.h"
#include "parser.h"
#include "report.h"
#include "scanner.h"

FilterResult runAnswerFilter(Reader reader, const std::string& filterList) {
    Filter filter = makeFilter(filterList);
    Scanner scanner = makeScanner(reader);
    ParseResults results;
    FilterResult result;
    // A syntax error still gets its report: the parse keeps what it gathered.
    int parsed = yyparse(scanner, filter, results, result.err);
    if (parsed == PARSE_SCAN_FAILED) {
        result.err += scanMessage(scanner.status);
        result.err += '\n';
        result.status = kExitFailure;
        return result;
    }
    result.syntaxError = parsed == PARSE_SYNTAX_ERROR;
    result.out = makeReport(results);
    return result;
}

FilterResult runAnswerFilter(std::string_view solverOutput, const std::string& filterList,
                             size_t blockSize) {
    return runAnswerFilter(memoryReader(solverOutput, blockSize), filterList);
}
