// Hand-written parser of the line grammar, one function per rule. The atoms
// of an answer set after the first go through the scanner's skim, which
// hands back only the listed ones; the token parser reads the rest (the
// first answer set, the first atom of a line, and whatever the skim leaves).
// Terms are checked by TermGrammar, the same rules the skim uses.
#include "parser.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "interrupts.h"
#include "term_grammar.h"

namespace {

// No lookahead token: the last one has been consumed.
constexpr int YYEMPTY = -2;

// A word limit that keeps every word whole.
constexpr size_t kWholeWords = std::numeric_limits<size_t>::max();

// Long enough for every word whose text a line's first word is compared
// with: the status keywords, "Answer" and "Optimization".
constexpr size_t kLineWordLimit = 16;

enum Flow { kGoOn, kSyntax, kFatal };

struct Parser {
    Scanner& scanner;
    const Filter& filter;
    ParseResults& results;
    int yychar = YYEMPTY;
    TermGrammar grammar;
    std::vector<uint64_t> deepLevels;  // the grammar's levels beyond its word
    ByteBuffer queryAtom;  // the atom of the query line being read
    // The solver's banner was read: from then on the input is its full
    // output, where only the line after an "Answer:" line is an answer set.
    bool fullOutput = false;
    bool answerNext = false;    // the last line was an "Answer:" line of the full output
    // After a status line, a line of the solver's own begins its statistics
    // (printed with --stats also without the banner): from there on, all
    // but status and query lines are skipped. An empty line right after the
    // status line is held until the next line tells which it is.
    bool lastWasStatus = false;
    bool emptyPending = false;
    bool statistics = false;
    size_t nextAtomLimit = kWholeWords;  // word limit for the first word of the next atom
    // A message of the solver's (merged from its standard error) is being
    // passed: its indented lines and the empty line that ends it follow.
    bool inMessage = false;
    bool formatSeen = false;  // the first line that is no message has been read
};

Flow advance(Parser& p, QuoteContext context = QuoteContext::inTerm) {
    p.scanner.quoteContext = context;
    p.yychar = yylex(p.scanner);
    return p.yychar == SCAN_FAILED ? kFatal : kGoOn;
}

Flow expect(Parser& p, int token) {
    if (advance(p) == kFatal) return kFatal;
    return p.yychar == token ? kGoOn : kSyntax;
}

// The word limit for the first word of an atom: its text is needed whole
// only when the atom is kept in the first answer set or a field may select
// it, and no field is longer than the filter's longest name.
size_t atomWordLimit(const Parser& p) {
    if (keepsFirstSet(p.results)) return kWholeWords;
    return listingWanted(p.results) ? p.filter.longestName : 0;
}

// term := NAME | NAME LPAREN args RPAREN | VALUE | tuple | NEG tuple
// Entered with the term's first token as lookahead; the tokens go to text
// unless it is null. Returns with the term complete and yychar the token
// after it, or YYEMPTY when the term ended at its last token.
Flow parseTerm(Parser& p, ByteBuffer* text, size_t& arity) {
    TermGrammar& g = p.grammar;
    g.start();
    size_t argsLimit = text ? kWholeWords : 0;
    for (;;) {
        TermStep step;
        switch (p.yychar) {
            case WORD: step = g.word(isNameWord(p.scanner.yytext)); break;
            case NEG: step = g.minus(); break;
            case LPAREN: step = g.openParen(); break;
            case RPAREN: step = g.closeParen(); break;
            case COMMA: step = g.comma(); break;
            default: step = g.other(); break;
        }
        if (step == TermStep::error) return kSyntax;
        arity = g.arity;
        if (step == TermStep::doneBefore) return kGoOn;
        if (text) {
            switch (p.yychar) {
                case WORD:
                case NEG: append(*text, p.scanner.yytext); break;
                case LPAREN: append(*text, '('); break;
                case RPAREN: append(*text, ')'); break;
                default: append(*text, ','); break;
            }
        }
        if (step == TermStep::done) {
            p.yychar = YYEMPTY;
            return kGoOn;
        }
        // After a name at the top, the next token may begin the next atom.
        bool mayEnd = g.atTop() && g.expect == TermGrammar::kAfterName;
        setWordLimit(p.scanner, mayEnd ? p.nextAtomLimit : argsLimit);
        if (advance(p, mayEnd ? QuoteContext::afterTopName : QuoteContext::inTerm) == kFatal) return kFatal;
    }
}

// The printed name of the term whose first token is the lookahead: a word's
// text, "-" for a negated tuple, and empty for a tuple.
std::string_view termName(const Parser& p) {
    if (p.yychar == WORD) return p.scanner.yytext;
    return p.yychar == NEG ? std::string_view("-") : std::string_view();
}

// An atom of an answer-set line, read token by token: its text goes straight
// where it is kept (the first answer set, the listing, or nowhere), so that
// a large atom is held once; an atom cut short is taken back.
Flow readAnswerSetAtom(Parser& p) {
    ParseResults& r = p.results;
    bool cut = p.yychar == WORD && p.scanner.wordCut;  // longer than every field
    const Arities* arities = listingWanted(r) && !cut ? selection(p.filter, termName(p)) : nullptr;
    bool first = keepsFirstSet(r);
    ByteBuffer* text = first ? &r.firstSet : arities ? &r.listing.text : nullptr;
    size_t begun = text ? text->size : 0;
    size_t arity = 0;
    p.nextAtomLimit = atomWordLimit(p);
    if (Flow f = parseTerm(p, text, arity); f != kGoOn) {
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

bool beginsTerm(int token) { return token == WORD || token == LPAREN || token == NEG; }

// The atoms the skim can take, from where the token parser stands: right
// after an atom, or with the first token of the next one as lookahead.
void skim(Parser& p) {
    if (beginsTerm(p.yychar) && !p.scanner.wordCut) {
        giveBack(p.scanner);
        p.yychar = YYEMPTY;
    }
    if (p.yychar != YYEMPTY) return;
    const Filter* filter = listingWanted(p.results) ? &p.filter : nullptr;
    skimAtoms(p.scanner, filter, p.results.listing);
}

// The atoms of an answer-set line and its line end; firstWhole tells
// whether its first atom was read to its end.
Flow readAnswerSetAtoms(Parser& p, bool& firstWhole) {
    for (bool firstAtom = true;; firstAtom = false) {
        // The first answer set keeps every atom, so it gains nothing from the skim.
        bool skimmed = !firstAtom && !keepsFirstSet(p.results);
        if (skimmed) {
            skim(p);
            if (p.scanner.firstAtomAhead) {  // the line's first word was a string that did not close
                p.scanner.firstAtomAhead = false;
                firstWhole = false;
            }
        }
        if (p.yychar == YYEMPTY) {
            setWordLimit(p.scanner, atomWordLimit(p));
            if (advance(p, skimmed ? QuoteContext::atomStart : QuoteContext::inTerm) == kFatal) return kFatal;
        }
        if (!firstAtom && p.yychar == NEWLINE) {
            closeAnswerSet(p.results);
            return kGoOn;
        }
        if (!beginsTerm(p.yychar)) return kSyntax;
        if (Flow f = readAnswerSetAtom(p); f != kGoOn) return f;
        firstWhole = true;
    }
}

// line:  open_set atom add_first atoms NEWLINE
// atoms: empty | atoms atom
// Entered with the line's first token as lookahead.
Flow parseAnswerSetLine(Parser& p) {
    bool cutInFirstWord = inputWasCut();  // the stop cut the first token short
    openAnswerSet(p.results);
    bool firstWhole = false;
    Flow f = readAnswerSetAtoms(p, firstWhole);
    // A line that a stop cut in its first word or before its first atom was
    // whole may have been a status line ("SATIS", "OPTIMUM FO"): it adds no
    // answer set, not even an atom it completed. The cut ends the input with
    // a "(" that no atom can take.
    if (f == kSyntax && (cutInFirstWord || !firstWhole) && (p.yychar == END_OF_INPUT || p.yychar == LPAREN) &&
        inputWasCut() && atEndOfInput(p.scanner)) {
        dropAnswerSet(p.results);
    }
    return f;
}

// line: QUERY atom QUERY NEWLINE
Flow parseQueryLine(Parser& p) {
    setWordLimit(p.scanner, kWholeWords);
    if (advance(p) == kFatal) return kFatal;
    if (!beginsTerm(p.yychar)) return kSyntax;
    shrinkTo(p.queryAtom, 0);
    size_t arity = 0;
    p.nextAtomLimit = kWholeWords;
    if (Flow f = parseTerm(p, &p.queryAtom, arity); f != kGoOn) return f;
    if (p.yychar == YYEMPTY && advance(p) == kFatal) return kFatal;
    if (p.yychar != QUERY) return kSyntax;
    if (Flow f = expect(p, NEWLINE); f != kGoOn) return f;
    setQuery(p.results, std::move(p.queryAtom));
    endCostWait(p.results);
    return kGoOn;
}

// line: UNKNOWN NEWLINE | SAT NEWLINE | UNSAT NEWLINE | OPTIMUM NEWLINE
Flow parseStatusLine(Parser& p) {
    int keyword = p.yychar;
    if (Flow f = expect(p, NEWLINE); f != kGoOn) return f;
    ParseResults& r = p.results;
    endCostWait(r);
    switch (keyword) {
        case UNKNOWN: setUnknown(r); break;
        case SAT: r.hassat = true; break;
        case UNSAT: r.hasunsat = true; break;
        default: r.hasoptim = true; break;
    }
    return kGoOn;
}

// A line of the solver's own, passed whole once its first token has been
// read.
Flow skipLine(Parser& p) {
    int token = p.yychar == NEWLINE ? NEWLINE : skipRestOfLine(p.scanner, nullptr);
    if (token == SCAN_FAILED) return kFatal;
    return token == NEWLINE ? kGoOn : kSyntax;  // a last line needs its line end like any other
}

// An "Optimization:" line, passed as any line of the solver's own; its
// integers are read only where an answer set waits for its cost and the
// report needs costs.
Flow skipCostLine(Parser& p) {
    ByteBuffer* cost = costLine(p.results);
    if (!cost) return skipLine(p);
    int token = skipRestOfLine(p.scanner, cost);
    if (token == SCAN_FAILED) return kFatal;
    if (token != NEWLINE) return kSyntax;
    setCost(p.results);
    return kGoOn;
}

// An empty line, or the line after an "Answer:" line, as an answer set.
Flow parseModelLine(Parser& p) {
    if (p.yychar != NEWLINE) return parseAnswerSetLine(p);
    openAnswerSet(p.results);
    closeAnswerSet(p.results);
    return kGoOn;
}

// The lines of the solver's messages, which 2>&1 merges into its output:
// "*** ERROR: ...", "*** Warn : ...", "*** Info : ..." alone, and a line
// "FILE:LINE:COL: info: ..." (or "<cmd>: error: ...") with its indented
// lines and the empty line that ends it. They stand outside the solver's
// lines: passing them changes nothing of what the lines around them mean.
// The header of a model's line after "Answer:" is not looked for, where the
// solver prints only the model itself.
bool isMessageLine(Parser& p, LineKind kind) {
    const Scanner& s = p.scanner;
    if (s.lineLead == LineLead::stars) return true;
    if (p.inMessage) {
        if (p.yychar == NEWLINE && s.lineLead == LineLead::none) {
            p.inMessage = false;
            return true;
        }
        if (s.lineLead == LineLead::blank) return true;
    }
    p.inMessage = kind == LineKind::message;
    return p.inMessage;
}

// The first line that is no message tells the solver's other output
// formats, which these rules would read as answer sets: JSON ("{"), and the
// competition format, in full ("% clingo version ...") or quiet (its first
// line "ANSWER", or "INCONSISTENT" where there is no model; no solver
// prints an atom in capitals). Refused with why, before any report line.
Flow refuseOtherFormat(Parser& p, std::string& errors) {
    Scanner& s = p.scanner;
    const char* format = nullptr;
    if (s.lineLead == LineLead::brace) {
        format = "JSON output (--outf=2)";
    } else if (p.yychar == WORD && !s.wordCut) {
        bool banner = s.lineLead == LineLead::percent && isNameWord(s.yytext) && followedByVersion(s);
        bool quietWord = s.lineLead == LineLead::none && (s.yytext == "ANSWER" || s.yytext == "INCONSISTENT");
        if (banner || (quietWord && followedByLineEnd(s))) format = "competition output (--outf=1)";
    }
    if (!format) return kGoOn;
    errors += "answerfilter: input: the solver's ";
    errors += format;
    errors += " is not read; run the solver with --outf=0\n";
    return kSyntax;
}

// line: status line | query line | solver line | open_empty_set NEWLINE |
//       answer-set line
// Entered with the line's first token as lookahead, which is a WORD of the
// kind given or another token.
Flow parseLine(Parser& p, LineKind kind) {
    bool modelLine = p.answerNext;
    p.answerNext = false;
    bool lastWasStatus = p.lastWasStatus;
    p.lastWasStatus = false;
    if (modelLine) return parseModelLine(p);
    switch (p.yychar) {
        case UNKNOWN:
        case SAT:
        case UNSAT:
        case OPTIMUM: p.lastWasStatus = true; return parseStatusLine(p);
        case QUERY: return parseQueryLine(p);
        default: break;
    }
    if (p.yychar == WORD) {
        switch (kind) {
            case LineKind::banner:
                p.fullOutput = true;
                return skipLine(p);
            case LineKind::information: {
                if (p.emptyPending) {  // the empty line began the statistics
                    p.emptyPending = false;
                    p.statistics = true;
                }
                if (lastWasStatus) p.statistics = true;
                std::string_view word = p.scanner.wordCut ? std::string_view() : p.scanner.yytext;
                if (word == "Answer" && p.fullOutput) p.answerNext = true;
                return word == "Optimization" ? skipCostLine(p) : skipLine(p);
            }
            case LineKind::plain:
            case LineKind::message: break;
        }
    }
    if (p.fullOutput || p.statistics) return skipLine(p);
    if (p.yychar == NEWLINE && lastWasStatus) {
        p.emptyPending = true;
        return kGoOn;
    }
    return parseModelLine(p);
}

// The word limit for the first token of the next line.
size_t lineWordLimit(const Parser& p) {
    if ((p.fullOutput || p.statistics) && !p.answerNext) return kLineWordLimit;
    const ParseResults& r = p.results;
    if (r.answerSets == 0 && !r.isunknown) return kWholeWords;  // it may open the first answer set
    return listingWanted(r) && p.filter.longestName > kLineWordLimit ? p.filter.longestName : kLineWordLimit;
}

// Where the next line's first token stands, for a long string that may not
// close: the line is skipped whole whether the string closes or not, or it
// is an answer set that keeps no atom (a later one), whose atoms after the
// first go to the skim. The first answer set keeps its atoms anyway.
QuoteContext lineStartContext(const Parser& p) {
    const ParseResults& r = p.results;
    bool skippedWhole = (p.fullOutput || p.statistics) && !p.answerNext;
    bool laterSet = r.isunknown || (!r.options.optimal && !r.options.last && r.answerSets > 0);
    return skippedWhole || laterSet ? QuoteContext::lineStart : QuoteContext::inTerm;
}

}  // namespace

void yyerror(std::string& errors, const char* message) {
    errors += message;
    errors += '\n';
}

// input: line | input line
int yyparse(Scanner& scanner, const Filter& filter, ParseResults& results, std::string& errors) {
    Parser p{scanner, filter, results, YYEMPTY, TermGrammar{}, {}, ByteBuffer{}, false, false, false, false,
             false, kWholeWords};
    p.grammar.spilled = &p.deepLevels;
    for (bool anyLine = false;; anyLine = true) {
        setWordLimit(scanner, lineWordLimit(p));
        if (p.answerNext) noKeywordNext(scanner);
        scanner.lineLead = LineLead::none;
        scanner.quoteSkipped = false;
        if (advance(p, lineStartContext(p)) == kFatal) return PARSE_SCAN_FAILED;
        if (p.yychar == END_OF_INPUT && !anyLine && inputWasEmpty(scanner)) {
            errors += "answerfilter: no input (the solver printed nothing)\n";
            return PARSE_REFUSED;
        }
        LineKind kind = p.yychar == WORD && !p.answerNext ? lineKind(scanner) : LineKind::plain;
        Flow f = kGoOn;
        if (isMessageLine(p, kind)) {
            f = skipLine(p);
            if (f == kGoOn) continue;
        } else if (!p.formatSeen) {
            p.formatSeen = true;
            if (refuseOtherFormat(p, errors) != kGoOn) return PARSE_REFUSED;
        }
        if (f == kGoOn && p.emptyPending && !(p.yychar == WORD && kind == LineKind::information)) {
            p.emptyPending = false;  // an empty answer set after all
            openAnswerSet(results);
            closeAnswerSet(results);
        }
        if (f == kGoOn && p.yychar == END_OF_INPUT && anyLine) return PARSE_ACCEPTED;
        if (f == kGoOn) f = parseLine(p, kind);
        if (f == kFatal) return PARSE_SCAN_FAILED;
        if (f == kSyntax) {
            yyerror(errors, "syntax error");
            return PARSE_SYNTAX_ERROR;
        }
    }
}
