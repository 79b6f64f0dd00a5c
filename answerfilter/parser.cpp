// Hand-written parser of the line grammar. It runs its actions at the moments
// an LALR(1) parser with default reductions would: an answer set is opened at
// the first token of its line, an atom is appended as soon as it is complete
// (before the token after it is checked), and a status or query line counts
// once its line end has been read, before the next line's first token.
#include "parser.h"

#include <string>

#include "atom_skim.h"

namespace {

// No lookahead token: the last one has been consumed.
constexpr int YYEMPTY = -2;

enum Flow { kGoOn, kSyntax, kFatal };

struct Parser {
    Scanner& scanner;
    const Filter& filter;
    ParseResults& results;
    int yychar = YYEMPTY;
    Tuple atom;  // the atom being read, filled only when it is kept
    std::string printed;  // scratch space of the atom skim
};

Flow advance(Parser& p) {
    p.yychar = yylex(p.scanner);
    return p.yychar == SCANNER_FATAL ? kFatal : kGoOn;
}

Flow expect(Parser& p, int token) {
    if (advance(p) == kFatal) return kFatal;
    return p.yychar == token ? kGoOn : kSyntax;
}

// arglist: STRING | arglist COMMA STRING  (with the RPAREN that closes it)
Flow parseArglist(Parser& p, bool keep) {
    for (;;) {
        if (Flow f = expect(p, STRING); f != kGoOn) return f;
        if (keep) p.atom.args.emplace_back(p.scanner.yytext);
        if (advance(p) == kFatal) return kFatal;
        if (p.yychar == RPAREN) {
            p.yychar = YYEMPTY;
            return kGoOn;
        }
        if (p.yychar != COMMA) return kSyntax;
    }
}

// atom: STRING | STRING LPAREN arglist RPAREN
// Entered with the STRING as lookahead. Returns with the atom complete and
// yychar the token after it, or YYEMPTY when the atom ended at its RPAREN.
Flow parseAtom(Parser& p, bool keep) {
    if (keep) {
        p.atom.name.assign(p.scanner.yytext);
        p.atom.args.clear();
    }
    if (advance(p) == kFatal) return kFatal;
    if (p.yychar != LPAREN) return kGoOn;
    return parseArglist(p, keep);
}

// line: open_set atom add_first atoms NEWLINE
// atoms: empty | atoms atom
Flow parseAnswerSetLine(Parser& p) {
    openAnswerSet(p.results);
    for (;;) {
        if (p.yychar != STRING) return kSyntax;
        if (skimAtoms(p.scanner, p.filter, p.results, p.printed) > 0) {
            if (advance(p) == kFatal) return kFatal;
            if (p.yychar == NEWLINE) return kGoOn;
            continue;
        }
        AtomUse use = atomUse(p.results, p.filter, p.scanner.yytext);
        if (Flow f = parseAtom(p, use.kept()); f != kGoOn) return f;
        if (use.kept()) appendAtom(p.results, p.atom, use);
        if (p.yychar == YYEMPTY && advance(p) == kFatal) return kFatal;
        if (p.yychar == NEWLINE) return kGoOn;
    }
}

// line: QUERY atom QUERY NEWLINE
Flow parseQueryLine(Parser& p) {
    if (Flow f = expect(p, STRING); f != kGoOn) return f;
    if (Flow f = parseAtom(p, true); f != kGoOn) return f;
    if (p.yychar == YYEMPTY && advance(p) == kFatal) return kFatal;
    if (p.yychar != QUERY) return kSyntax;
    if (Flow f = expect(p, NEWLINE); f != kGoOn) return f;
    setQuery(p.results, std::move(p.atom));
    return kGoOn;
}

// line: UNKNOWN NEWLINE | SAT NEWLINE | UNSAT NEWLINE | OPTIMUM NEWLINE
Flow parseStatusLine(Parser& p) {
    int keyword = p.yychar;
    if (Flow f = expect(p, NEWLINE); f != kGoOn) return f;
    ParseResults& r = p.results;
    switch (keyword) {
        case UNKNOWN: setUnknown(r); break;
        case SAT: r.hassat = true; break;
        case UNSAT: r.hasunsat = true; break;
        default: r.hasoptim = true; break;
    }
    return kGoOn;
}

// line: status line | query line | open_empty_set NEWLINE | answer-set line
// Entered with the line's first token as lookahead.
Flow parseLine(Parser& p) {
    switch (p.yychar) {
        case UNKNOWN:
        case SAT:
        case UNSAT:
        case OPTIMUM: return parseStatusLine(p);
        case QUERY: return parseQueryLine(p);
        case NEWLINE:
            openAnswerSet(p.results);
            return kGoOn;
        default: return parseAnswerSetLine(p);
    }
}

}  // namespace

void yyerror(std::string& errors, const char* message) {
    errors += message;
    errors += '\n';
}

// input: line | input line
int yyparse(Scanner& scanner, const Filter& filter, ParseResults& results, std::string& errors) {
    Parser p{scanner, filter, results, YYEMPTY, Tuple{}, {}};
    for (bool anyLine = false;; anyLine = true) {
        if (advance(p) == kFatal) return PARSE_SCANNER_FATAL;
        if (p.yychar == END_OF_INPUT && anyLine) return PARSE_ACCEPTED;
        Flow f = parseLine(p);
        if (f == kFatal) return PARSE_SCANNER_FATAL;
        if (f == kSyntax) {
            yyerror(errors, "syntax error");
            return PARSE_SYNTAX_ERROR;
        }
    }
}
