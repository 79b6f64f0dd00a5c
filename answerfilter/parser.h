// Parser of the solver output's line grammar: status, query, empty and
// answer-set lines, stopping at the first syntax error.
//
// Each action runs as soon as what it records is certain, so that a line cut
// short by a syntax error keeps what was complete before the cut: an answer
// set is opened by the first token of its line; an atom is added once its
// last token has been read (for an atom without arguments, the token after
// its name), before the token after it is checked; a status or query line
// counts once its line end has been read, before the next line's first token.
#pragma once

#include <string>

#include "filter_set.h"
#include "parse_results.h"
#include "scanner.h"

// What yyparse returns.
inline constexpr int PARSE_ACCEPTED = 0;      // the whole input was one valid input
inline constexpr int PARSE_SYNTAX_ERROR = 1;  // stopped at the first syntax error
inline constexpr int PARSE_SCAN_FAILED = 3;   // the scanner stopped; scanner.status says why
inline constexpr int PARSE_REFUSED = 4;       // no input, or a format not read; errors says which

// Reads tokens from scanner and records into results what the report over
// filter can print. Reads no token after the first syntax error, which it
// reports through yyerror.
int yyparse(Scanner& scanner, const Filter& filter, ParseResults& results, std::string& errors);

// Appends message and a line feed to errors (the text for standard error).
void yyerror(std::string& errors, const char* message);
