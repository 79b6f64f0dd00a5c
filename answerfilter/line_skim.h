// Fast path of the parser for the bulk of a long solver output: an answer-set
// line after the first, taken byte by byte when it lies whole in the buffer.
#pragma once

#include <string_view>
#include <vector>

#include "filter_set.h"
#include "lexer.h"
#include "parse_results.h"

// At the start of a line, with at least one answer set already in results:
// takes the line when it is an answer-set line that lies whole in the
// scanner's buffer and has no syntax error, with the same effect on results
// and scanner as the token parser. Returns false, having changed nothing, for
// every other line, which the token parser then reads. picked is scratch space.
bool skimAnswerSetLine(Scanner& scanner, const Filter& filter, ParseResults& results,
                       std::vector<std::string_view>& picked);
