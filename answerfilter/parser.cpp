// Hand-written parser of the line grammar, one function per rule. The atoms
// of an answer set after the first go through the scanner's skim, which
// hands back only the listed ones; the token parser reads the rest (the
// first answer set, the first atom of a line, and whatever the skim leaves).
#include "parser.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "args_grammar.h"

namespace {

// No lookahead token: the last one has been consumed.
constexpr int YYEMPTY = -2;

enum Flow { kGoOn, kSyntax, kFatal };

struct Parser {
    Scanner& scanner;
    const Filter& filter;
    ParseResults& results;
    int yychar = YYEMPTY;
    ArgsGrammar grammar;
    ByteBuffer queryAtom;  // the atom of the query line being read
};

Flow advance(Parser& p) {
    p.yychar = yylex(p.scanner);
    return p.yychar == SCAN_FAILED ? kFatal : kGoOn;
}

Flow expect(Parser& p, int token) {
    if (advance(p) == kFatal) return kFatal;
    return p.yychar == token ? kGoOn : kSyntax;
}

// args  := term | args COMMA term   (with the RPAREN that closes it)
// term  := WORD | WORD LPAREN args RPAREN | tuple
// tuple := LPAREN RPAREN | LPAREN term COMMA RPAREN | LPAREN term (COMMA term)* RPAREN
// Entered after the LPAREN. The tokens go to text unless it is null.
Flow parseArgs(Parser& p, ByteBuffer* text, size_t& arity) {
    if (text) append(*text, '(');
    p.grammar.open();
    for (;;) {
        if (advance(p) == kFatal) return kFatal;
        ArgsStep step;
        switch (p.yychar) {
            case WORD: step = p.grammar.word(); break;
            case LPAREN: step = p.grammar.openParen(); break;
            case RPAREN: step = p.grammar.closeParen(); break;
            case COMMA: step = p.grammar.comma(); break;
            default: return kSyntax;
        }
        if (step == ArgsStep::error) return kSyntax;
        if (text) {
            if (p.yychar == WORD) append(*text, p.scanner.yytext);
            else append(*text, p.yychar == LPAREN ? '(' : p.yychar == RPAREN ? ')' : ',');
        }
        if (step == ArgsStep::done) {
            arity = p.grammar.arity();
            p.yychar = YYEMPTY;
            return kGoOn;
        }
    }
}

// atom: WORD | WORD LPAREN args RPAREN
// Entered with the WORD as lookahead; its text goes to text unless that is
// null. Returns with the atom complete and yychar the token after it, or
// YYEMPTY when the atom ended at its RPAREN.
Flow parseAtom(Parser& p, ByteBuffer* text, size_t& arity) {
    if (text) append(*text, p.scanner.yytext);
    arity = 0;
    if (advance(p) == kFatal) return kFatal;
    if (p.yychar != LPAREN) return kGoOn;
    return parseArgs(p, text, arity);
}

// An atom of an answer-set line, read token by token: its text goes straight
// where it is kept (the first answer set, the listing, or nowhere), so that
// a large atom is held once; an atom cut short is taken back.
Flow readAnswerSetAtom(Parser& p) {
    ParseResults& r = p.results;
    const Arities* arities = listingWanted(r) ? selection(p.filter, p.scanner.yytext) : nullptr;
    bool first = keepsFirstSet(r);
    ByteBuffer* text = first ? &r.firstSet : arities ? &r.listing.text : nullptr;
    size_t begun = text ? text->size : 0;
    size_t arity = 0;
    if (Flow f = parseAtom(p, text, arity); f != kGoOn) {
        if (text) shrinkTo(*text, begun);
        return f;
    }
    bool listed = arities && selects(*arities, arity);
    if (first) {
        if (listed) addAtom(r.listing, r.firstSet.view().substr(begun));
        endFirstSetAtom(r);
    } else if (arities) {
        endAtom(r.listing, begun, listed);
    }
    return kGoOn;
}

// The atoms the skim can take, from where the token parser stands: right
// after an atom, or with the WORD of the next one as lookahead.
void skim(Parser& p) {
    if (p.yychar == WORD) {
        giveBack(p.scanner);
        p.yychar = YYEMPTY;
    }
    if (p.yychar != YYEMPTY) return;
    const Filter* filter = listingWanted(p.results) ? &p.filter : nullptr;
    std::string_view atom;
    while (skimAtoms(p.scanner, filter, atom) == Skim::listed) addAtom(p.results.listing, atom);
}

// line:  open_set atom add_first atoms NEWLINE
// atoms: empty | atoms atom
// Entered with the line's first token as lookahead.
Flow parseAnswerSetLine(Parser& p) {
    openAnswerSet(p.results);
    for (bool firstAtom = true;; firstAtom = false) {
        // The first answer set keeps every atom, so it gains nothing from the skim.
        if (!firstAtom && !keepsFirstSet(p.results)) skim(p);
        if (p.yychar == YYEMPTY && advance(p) == kFatal) return kFatal;
        if (!firstAtom && p.yychar == NEWLINE) {
            closeAnswerSet(p.results);
            return kGoOn;
        }
        if (p.yychar != WORD) return kSyntax;
        if (Flow f = readAnswerSetAtom(p); f != kGoOn) return f;
    }
}

// line: QUERY atom QUERY NEWLINE
Flow parseQueryLine(Parser& p) {
    if (Flow f = expect(p, WORD); f != kGoOn) return f;
    shrinkTo(p.queryAtom, 0);
    size_t arity = 0;
    if (Flow f = parseAtom(p, &p.queryAtom, arity); f != kGoOn) return f;
    if (p.yychar == YYEMPTY && advance(p) == kFatal) return kFatal;
    if (p.yychar != QUERY) return kSyntax;
    if (Flow f = expect(p, NEWLINE); f != kGoOn) return f;
    setQuery(p.results, std::move(p.queryAtom));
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

// line: Optimization WORD* NEWLINE, each WORD an integer: the cost of the
// answer set before it.
Flow parseCostLine(Parser& p) {
    std::vector<int64_t> cost;
    for (;;) {
        if (advance(p) == kFatal) return kFatal;
        if (p.yychar == NEWLINE) break;
        if (p.yychar != WORD) return kSyntax;
        const std::string_view text = p.scanner.yytext;
        int64_t value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) return kSyntax;
        cost.push_back(value);
    }
    setCost(p.results, cost);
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
            closeAnswerSet(p.results);
            return kGoOn;
        default:
            if (p.yychar == WORD && p.scanner.yytext == "Optimization") return parseCostLine(p);
            return parseAnswerSetLine(p);
    }
}

}  // namespace

void yyerror(std::string& errors, const char* message) {
    errors += message;
    errors += '\n';
}

// input: line | input line
int yyparse(Scanner& scanner, const Filter& filter, ParseResults& results, std::string& errors) {
    Parser p{scanner, filter, results, YYEMPTY, ArgsGrammar{}, ByteBuffer{}};
    for (bool anyLine = false;; anyLine = true) {
        if (advance(p) == kFatal) return PARSE_SCAN_FAILED;
        if (p.yychar == END_OF_INPUT && anyLine) return PARSE_ACCEPTED;
        Flow f = parseLine(p);
        if (f == kFatal) return PARSE_SCAN_FAILED;
        if (f == kSyntax) {
            yyerror(errors, "syntax error");
            return PARSE_SYNTAX_ERROR;
        }
    }
}
