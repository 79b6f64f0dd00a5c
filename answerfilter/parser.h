// Parser of the solver output's line grammar: status, query, empty and
// answer-set lines, stopping at the first syntax error.
#pragma once

#include <string>

#include "filter_set.h"
#include "lexer.h"
#include "parse_results.h"

// What yyparse returns.
inline constexpr int PARSE_ACCEPTED = 0;       // the whole input was one valid input
inline constexpr int PARSE_SYNTAX_ERROR = 1;   // stopped at the first syntax error
inline constexpr int PARSE_SCANNER_FATAL = 3;  // the scanner stopped; scanner.fatal says why

// Reads tokens from scanner and records into results what the report over
// filter can print, running each action as soon as its rule is recognised.
// Reads no token after the first syntax error, which it reports through yyerror.
int yyparse(Scanner& scanner, const Filter& filter, ParseResults& results, std::string& errors);

// Appends message and a line feed to errors (the text for standard error).
void yyerror(std::string& errors, const char* message);
