// Test helper: a scanner run written out as token names, WORD with its text.
#pragma once

#include <string>
#include <string_view>

#include "scanner.h"
#include "reader.h"

inline std::string tokenName(int code, std::string_view text) {
    switch (code) {
        case UNSAT: return "UNSAT";
        case SAT: return "SAT";
        case OPTIMUM: return "OPTIMUM";
        case UNKNOWN: return "UNKNOWN";
        case RPAREN: return "RPAREN";
        case LPAREN: return "LPAREN";
        case COMMA: return "COMMA";
        case NEWLINE: return "NEWLINE";
        case QUERY: return "QUERY";
        case NEG: return "NEG";
        case WORD: {
            std::string name = "WORD[";
            name.append(text);
            name += ']';
            return name;
        }
        case SCAN_FAILED: return "FAILED";
        default: {
            std::string name = "code ";
            name += std::to_string(code);
            return name;
        }
    }
}

// All tokens of input up to the end (or a fatal stop), separated by blanks.
inline std::string scanAll(Reader reader) {
    Scanner scanner = makeScanner(reader);
    std::string names;
    for (;;) {
        int code = yylex(scanner);
        if (code == END_OF_INPUT) return names;
        if (!names.empty()) names += ' ';
        names += tokenName(code, scanner.yytext);
        if (code == SCAN_FAILED) return names;
    }
}
