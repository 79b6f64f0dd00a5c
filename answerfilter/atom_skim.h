// Fast path of the parser for the bulk of a long solver output: the atoms of
// an answer set after the first, taken byte by byte while they are buffered.
#pragma once

#include <cstddef>
#include <string>

#include "filter_set.h"
#include "lexer.h"
#include "parse_results.h"

// On an answer-set line whose answer set is not the first, with the STRING
// that begins an atom just read: takes that atom and the ones after it while
// each is well formed and complete within the buffer, with the effect on
// results the token parser would have. Returns how many atoms it took; when
// not zero, the scanner stands right after the last one and the token parser
// goes on with no lookahead. printed is scratch space.
size_t skimAtoms(Scanner& scanner, const Filter& filter, ParseResults& results, std::string& printed);
