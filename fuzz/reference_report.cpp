// The reference reporter: a direct reading of the token rules and of the
// line grammar, with each action at the moment the grammar fixes for it.
#include "reference_report.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

enum Token { End, Unsat, Sat, Optimum, Unknown, RParen, LParen, Comma, Newline, Query, Word, Neg };

struct Lexer {
    std::string_view in;
    size_t pos = 0;
    bool lineStart = true;  // the last match ended with a line feed
    std::string_view text;  // of the last token
    bool tokenAtLineStart = false;  // the last token began right at a line start
    bool quoteSkipped = false;      // a '"' that starts no string was passed
};

bool isNameByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// The length of the string that starts at pos, or 0 when the quote there
// starts none.
size_t stringLength(std::string_view in, size_t pos) {
    size_t i = pos + 1;
    while (i < in.size()) {
        char c = in[i];
        if (c == '"') return i + 1 - pos;
        if (isLineEnd(c)) return 0;
        if (c == '\\') {
            if (i + 1 >= in.size() || isLineEnd(in[i + 1])) return 0;
            i += 2;
        } else {
            ++i;
        }
    }
    return 0;
}

// The length of the identifier that starts at pos, or 0.
size_t identifierLength(std::string_view in, size_t pos) {
    size_t i = pos;
    if (in[i] == '-') ++i;
    if (i >= in.size() || !isNameByte(static_cast<unsigned char>(in[i]))) return 0;
    while (i < in.size() && (isNameByte(static_cast<unsigned char>(in[i])) || in[i] == '\'')) ++i;
    return i - pos;
}

Token next(Lexer& l) {
    while (l.pos < l.in.size()) {
        size_t start = l.pos;
        l.tokenAtLineStart = l.lineStart;
        size_t length = identifierLength(l.in, start);
        bool identifier = length > 0;
        if (!identifier && l.in[start] == '"') length = stringLength(l.in, start);
        if (length == 0 && (l.in.substr(start, 4) == "#inf" || l.in.substr(start, 4) == "#sup")) length = 4;
        if (length > 0) {
            l.pos += length;
            l.text = l.in.substr(start, length);
            bool keywords = l.lineStart && identifier;
            l.lineStart = false;
            if (keywords) {
                if (l.text == "UNKNOWN") return Unknown;
                if (l.text == "UNSATISFIABLE") return Unsat;
                if (l.text == "SATISFIABLE") return Sat;
                if (l.text == "OPTIMUM" && l.in.substr(l.pos, 6) == " FOUND") {
                    l.pos += 6;
                    return Optimum;
                }
            }
            return Word;
        }
        unsigned char c = static_cast<unsigned char>(l.in[l.pos]);
        if (c == '"') l.quoteSkipped = true;
        l.text = l.in.substr(l.pos, 1);
        ++l.pos;
        l.lineStart = c == '\n';
        if (c == '-' && l.pos < l.in.size() && l.in[l.pos] == '(') return Neg;
        switch (c) {
            case '(': return LParen;
            case ')': return RParen;
            case ',': return Comma;
            case '?': return Query;
            case '\n':
            case '\r': return Newline;
            default: break;  // skipped
        }
    }
    return End;
}

// An atom: its printed form (the texts of its tokens, then a full stop), the
// length of its name and the number of its arguments.
struct Atom {
    std::string printed;
    size_t nameLength = 0;
    size_t arity = 0;
    bool operator==(const Atom& other) const { return printed == other.printed; }
};

// What the options need to know of an answer set: whether its line end was
// read, and the cost the solver gave it.
struct SetEnd {
    bool closed = false;
    bool hasCost = false;
    std::vector<int64_t> cost;
};

struct Results {
    std::vector<std::vector<Atom>> sets;
    bool query = false;
    Atom queryAtom;
    bool sat = false, unsat = false, optimum = false, unknown = false;
    std::vector<SetEnd> ends;  // one per answer set
    // Answer sets opened before the first query line or UNKNOWN line: under
    // --stream their lines are written before either is read.
    size_t listedBeforeStop = 0;
    bool stopSeen = false;
};

// The answer set opened last has been read to its line end.
void closeSet(Results& r) {
    r.ends.resize(r.sets.size());
    r.ends.back().closed = true;
}

// A query or UNKNOWN line has been read to its line end.
void noteStop(Results& r) {
    if (!r.stopSeen) r.listedBeforeStop = r.sets.size();
    r.stopSeen = true;
}

bool readArgs(Lexer& l, std::string& text, size_t& count);

// A word that takes arguments: a letter or '_' first, after an optional '-'.
bool isName(std::string_view word) {
    size_t i = word[0] == '-' ? 1 : 0;
    if (i >= word.size()) return false;
    char c = word[i];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool readTerm(Lexer& l, Token& t, std::string& text, size_t& count);

// tuple := ( ) | ( term , ) | ( term (, term)* ), entered with the token after
// its '(' in t; count is its number of elements.
bool readTupleRest(Lexer& l, Token& t, std::string& text, size_t& count) {
    size_t inner = 0;
    text += '(';
    if (t == RParen) {
        text += ')';
        t = next(l);
        return true;
    }
    if (!readTerm(l, t, text, inner)) return false;
    count = 1;
    if (t == Comma) {
        text += ',';
        t = next(l);
        if (t == RParen) {
            text += ')';
            t = next(l);
            return true;
        }
        for (;;) {
            if (!readTerm(l, t, text, inner)) return false;
            ++count;
            if (t != Comma) break;
            text += ',';
            t = next(l);
        }
    }
    if (t != RParen) return false;
    text += ')';
    t = next(l);
    return true;
}

// term := NAME | NAME ( args ) | VALUE | tuple | -tuple, entered with its
// first token in t; leaves the token after the term in t. count is the
// number of arguments of a name, or of elements of a tuple. False at a token
// that cannot go on.
bool readTerm(Lexer& l, Token& t, std::string& text, size_t& count) {
    count = 0;
    if (t == Word) {
        text += l.text;
        bool name = isName(l.text);
        if (!name) {  // a value takes no arguments: nothing after it belongs to it
            t = next(l);
            return true;
        }
        t = next(l);
        if (t != LParen) return true;
        text += '(';
        if (!readArgs(l, text, count)) return false;
        t = next(l);
        return true;
    }
    if (t == Neg) {
        text += '-';
        t = next(l);
        if (t != LParen) return false;
    }
    if (t != LParen) return false;
    t = next(l);
    return readTupleRest(l, t, text, count);
}

// args := term | args , term, entered after the '(' and left at its ')'.
bool readArgs(Lexer& l, std::string& text, size_t& count) {
    Token t = next(l);
    size_t inner = 0;
    for (;;) {
        if (!readTerm(l, t, text, inner)) return false;
        ++count;
        if (t == RParen) break;
        if (t != Comma) return false;
        text += ',';
        t = next(l);
    }
    text += ')';
    return true;
}

// atom := term, entered with its first token in first; leaves the token
// after the atom in after. False at a token that cannot continue it.
bool readAtom(Lexer& l, Token first, Atom& atom, Token& after) {
    atom.printed.clear();
    atom.nameLength = first == Word ? l.text.size() : first == Neg ? 1 : 0;
    Token t = first;
    if (!readTerm(l, t, atom.printed, atom.arity)) return false;
    atom.printed += '.';
    after = t;
    return true;
}

// Passes the rest of the line and its line end; false when the input ends
// first. The integers among its fields (cut at blanks and colons) go to
// numbers, each held within the 64-bit range.
bool skipRest(Lexer& l, std::vector<int64_t>* numbers) {
    size_t stop = l.in.find_first_of("\n\r", l.pos);
    if (stop == std::string_view::npos) return false;
    if (numbers) {
        std::string_view rest = l.in.substr(l.pos, stop - l.pos);
        size_t i = 0;
        while (i < rest.size()) {
            size_t e = rest.find_first_of(" \t:", i);
            if (e == std::string_view::npos) e = rest.size();
            std::string_view field = rest.substr(i, e - i);
            bool negative = !field.empty() && field[0] == '-';
            std::string_view digits = field.substr(negative ? 1 : 0);
            if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) {
                // Saturate: more than 19 digits, or a value beyond the range.
                size_t first = digits.find_first_not_of('0');
                digits = first == std::string_view::npos ? "0" : digits.substr(first);
                std::string limit = negative ? "9223372036854775808" : "9223372036854775807";
                bool over = digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit);
                if (over) {
                    numbers->push_back(negative ? std::numeric_limits<int64_t>::min()
                                                : std::numeric_limits<int64_t>::max());
                } else if (negative) {
                    numbers->push_back(digits == "9223372036854775808" ? std::numeric_limits<int64_t>::min()
                                                                       : -std::stoll(std::string(digits)));
                } else {
                    numbers->push_back(std::stoll(std::string(digits)));
                }
            }
            i = e + 1;
        }
    }
    l.lineStart = l.in[stop] == '\n';
    l.pos = stop + 1;
    return true;
}

// After the Word just read: blanks and then a colon follow (a solver line).
bool solverLineAhead(const Lexer& l) {
    if (!(isNameByte(static_cast<unsigned char>(l.text[0])) || l.text[0] == '-')) return false;
    size_t i = l.pos;
    while (i < l.in.size() && (l.in[i] == ' ' || l.in[i] == '\t')) ++i;
    return i < l.in.size() && l.in[i] == ':';
}

// What the first byte of a line says, when the line starts at a line feed
// (or the input's start) and that byte begins no token.
enum class Lead { none, blank, stars, percent, brace, other };

Lead leadOf(std::string_view line) {
    if (line.empty()) return Lead::none;
    char c = line[0];
    if (isNameByte(static_cast<unsigned char>(c))) return Lead::none;
    if (std::string_view("-\"#(),?\n\r").find(c) != std::string_view::npos) return Lead::none;
    if (c == ' ' || c == '\t') return Lead::blank;
    if (c == '%') return Lead::percent;
    if (c == '{') return Lead::brace;
    return line.substr(0, 4) == "*** " ? Lead::stars : Lead::other;
}

// The digit runs of text as "D" each, other bytes as they are: "2:9-13"
// gives "D:D-D".
std::string shape(std::string_view text) {
    std::string s;
    for (size_t i = 0; i < text.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (!digit) {
            s += text[i];
        } else if (i == 0 || !(text[i - 1] >= '0' && text[i - 1] <= '9')) {
            s += 'D';
        }
    }
    return s;
}

// After the line's first token, a Word: the first line of one of the
// solver's messages, "FILE:LINE:COL[-[LINE:]COL]: KIND: ..." or
// "<cmd>: error: ...", told by the bytes after the word up to a blank
// (at most 4096 of them), of which the first is no "(".
bool messageAhead(const Lexer& l) {
    std::string_view word = l.text;
    if (l.quoteSkipped || !(isNameByte(static_cast<unsigned char>(word[0])) || word[0] == '-')) return false;
    if (l.pos < l.in.size() && l.in[l.pos] == '(') return false;
    size_t end = l.pos;
    while (end < l.in.size() && std::string_view(" \t\n\r").find(l.in[end]) == std::string_view::npos) ++end;
    std::string rest(l.in.substr(l.pos, end - l.pos));
    if (rest.empty() || rest.size() > 4096 || end == l.in.size() || l.in[end] != ' ') return false;
    std::string_view after = l.in.substr(end + 1);
    bool kind = false;
    for (std::string_view k : {"info:", "warning:", "error:", "note:"}) kind = kind || after.substr(0, k.size()) == k;
    if (!kind) return false;
    if (word == "cmd" && rest == ">:") return true;
    if (rest.back() != ':') return false;
    std::string_view place(rest.data(), rest.size() - 1);
    if (shape(word) == "D" && word.size() <= 16 && !place.empty() && place[0] == ':') {
        std::string s = shape(place.substr(1));
        if (s == "D" || s == "D-D" || s == "D-D:D") return true;
    }
    for (size_t k = 1; k < place.size(); ++k) {
        if (place[k - 1] != ':') continue;
        std::string s = shape(place.substr(k));
        if (s == "D:D" || s == "D:D-D" || s == "D:D-D:D") return true;
    }
    return false;
}

// What the lines so far have switched on.
struct LineState {
    bool full = false;        // the solver's banner was read
    bool answerNext = false;  // the last line was an "Answer:" line of the full output
    // The answer set read last was read to its line end and has no cost
    // yet; only the solver's own lines have been read since.
    bool costWaits = false;
    bool lastWasStatus = false;  // the last line was a status line
    bool emptyPending = false;   // an empty line right after it, not yet judged
    bool statistics = false;     // a solver line after a status line began the statistics
};

// An answer-set line, entered with its first token; false at a syntax error.
bool readAnswerSet(Lexer& l, Token first, Results& r, LineState& state) {
    r.sets.emplace_back();  // opened before the first token is judged
    state.costWaits = false;
    if (first == Newline) {
        closeSet(r);
        state.costWaits = true;
        return true;
    }
    Token t = first;
    if (t != Word && t != Neg && t != LParen) return false;
    for (;;) {
        Atom atom;
        Token after;
        if (!readAtom(l, t, atom, after)) return false;
        r.sets.back().push_back(atom);
        if (after == Newline) {
            closeSet(r);
            state.costWaits = true;
            return true;
        }
        if (after != Word && after != Neg && after != LParen) return false;
        t = after;
    }
}

// One line, entered with its first token; false at a syntax error.
bool readLine(Lexer& l, Token first, Results& r, LineState& state) {
    bool model = state.answerNext;
    bool lastWasStatus = state.lastWasStatus;
    state.answerNext = false;
    state.lastWasStatus = false;
    if (model) return readAnswerSet(l, first, r, state);
    Token t = first;
    switch (t) {
        case Unknown:
        case Sat:
        case Unsat:
        case Optimum:
            state.lastWasStatus = true;
            state.costWaits = false;
            if (next(l) != Newline) return false;
            (t == Unknown ? r.unknown : t == Sat ? r.sat : t == Unsat ? r.unsat : r.optimum) = true;
            if (t == Unknown) noteStop(r);
            return true;
        case Query: {
            Atom atom;
            Token after;
            Token begin = next(l);
            if (begin != Word && begin != Neg && begin != LParen) return false;
            if (!readAtom(l, begin, atom, after) || after != Query || next(l) != Newline) return false;
            r.query = true;
            r.queryAtom = atom;
            state.costWaits = false;
            noteStop(r);
            return true;
        }
        default: break;
    }
    if (t == Word && (isNameByte(static_cast<unsigned char>(l.text[0])) || l.text[0] == '-')) {
        std::string_view word = l.text;
        if (l.tokenAtLineStart && word[0] != '-' && isName(word) && l.in.substr(l.pos, 9) == " version ") {
            state.full = true;
            return skipRest(l, nullptr);
        }
        if (solverLineAhead(l)) {
            if (state.emptyPending || lastWasStatus) state.statistics = true;
            state.emptyPending = false;
            if (word == "Answer" && state.full) state.answerNext = true;
            if (word == "Optimization" && state.costWaits) {
                // The cost of the answer set read last, whatever lines of the
                // solver's own stand between; no integer gives no cost.
                std::vector<int64_t> cost;
                if (!skipRest(l, &cost)) return false;
                if (!cost.empty()) {
                    SetEnd& end = r.ends.back();
                    end.hasCost = true;
                    end.cost = cost;
                    state.costWaits = false;
                }
                return true;
            }
            return skipRest(l, nullptr);
        }
    }
    if (state.full || state.statistics) return t == Newline || skipRest(l, nullptr);
    if (t == Newline && lastWasStatus) {
        state.emptyPending = true;
        return true;
    }
    return readAnswerSet(l, t, r, state);
}

// A field of the filter list: a name, and the arity it asks for when the
// field ends in '/' and decimal digits ("" for every arity).
struct Field {
    std::string name;
    std::string arity;  // the digits without leading zeros, "0" for zero
    bool anyArity = true;
};

// Fields ended by a comma count even when empty; the last only when not.
std::vector<Field> filterFields(std::string_view list) {
    std::vector<std::string> texts;
    std::string text;
    for (char c : list) {
        if (c == ',') {
            texts.push_back(text);
            text.clear();
        } else {
            text += c;
        }
    }
    if (!text.empty()) texts.push_back(text);
    std::vector<Field> fields;
    for (const std::string& t : texts) {
        Field field;
        field.name = t;
        size_t slash = t.rfind('/');
        std::string digits = slash == std::string::npos ? "" : t.substr(slash + 1);
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) {
            field.name = t.substr(0, slash);
            field.anyArity = false;
            size_t first = digits.find_first_not_of('0');
            field.arity = first == std::string::npos ? "0" : digits.substr(first);
        }
        fields.push_back(field);
    }
    return fields;
}

bool selected(const Atom& atom, const std::vector<Field>& fields) {
    std::string_view name = std::string_view(atom.printed).substr(0, atom.nameLength);
    for (const Field& field : fields) {
        if (field.name.empty() && field.anyArity) continue;  // an empty field selects nothing
        if (field.name == name && (field.anyArity || field.arity == std::to_string(atom.arity))) return true;
    }
    return false;
}

// The answer sets that the report shows, in order: every one without
// --optimal and --last. With them, only answer sets read to their line end:
// the last one, or those whose cost is least, a cost beating none and costs
// compared element by element from the left.
std::vector<size_t> chosenSets(Results& r, const ReferenceOptions& options) {
    std::vector<size_t> chosen;
    r.ends.resize(r.sets.size());
    if (!options.optimal && !options.last) {
        for (size_t i = 0; i < r.sets.size(); ++i) chosen.push_back(i);
        return chosen;
    }
    for (size_t i = 0; i < r.sets.size(); ++i) {
        if (!r.ends[i].closed) continue;
        if (options.last) {
            chosen.assign(1, i);
            continue;
        }
        if (!chosen.empty()) {
            const SetEnd& best = r.ends[chosen.front()];
            const SetEnd& end = r.ends[i];
            bool better = end.hasCost && (!best.hasCost || end.cost < best.cost);
            bool equal = end.hasCost == best.hasCost && (!end.hasCost || end.cost == best.cost);
            if (!better && !equal) continue;
            if (better) chosen.clear();
            // The solver printing a model of that cost again: listed once.
            bool repeat = false;
            for (size_t j : chosen) repeat = repeat || (end.hasCost && r.sets[j] == r.sets[i]);
            if (repeat) continue;
        }
        chosen.push_back(i);
    }
    return chosen;
}

// The "Optimization:" line of an answer set with a cost, for --costs.
std::string costLine(const SetEnd& end) {
    if (!end.hasCost) return "";
    std::string line = "Optimization:";
    for (int64_t value : end.cost) line += ' ' + std::to_string(value);
    return line + '\n';
}

std::string listingLine(const std::vector<Atom>& set, const std::vector<Field>& fields) {
    std::string line;
    for (const Atom& atom : set) {
        if (!selected(atom, fields)) continue;
        line += atom.printed;
        line += ' ';
    }
    return line + '\n';
}

}  // namespace

ReferenceRun referenceReport(std::string_view input, std::string_view filterList, const ReferenceOptions& options) {
    Lexer lexer;
    lexer.in = input;
    Results r;
    ReferenceRun run;
    LineState state;
    bool inMessage = false;   // the lines of a message of the solver's are being passed
    bool formatSeen = false;  // a line that is no message has been read
    if (input.empty()) {
        run.err = "answerfilter: no input (the solver printed nothing)\n";
        return run;
    }
    for (bool anyLine = false;; anyLine = true) {
        if (state.answerNext) lexer.lineStart = false;  // the model line holds no status keyword
        Lead lead = lexer.lineStart ? leadOf(lexer.in.substr(lexer.pos)) : Lead::none;
        lexer.quoteSkipped = false;
        Token first = next(lexer);
        // The solver's messages, merged from its standard error, are passed
        // without a trace: "*** " lines; a line with the place and kind of a
        // message, its indented lines and the empty line that ends it.
        bool message = lead == Lead::stars;
        if (!message && inMessage && first == Newline && lead == Lead::none) {
            message = true;
            inMessage = false;
        } else if (!message && inMessage && lead == Lead::blank) {
            message = true;
        } else if (!message) {
            inMessage = first == Word && !state.answerNext && messageAhead(lexer);
            message = inMessage;
        }
        if (message) {
            if (first == Newline || skipRest(lexer, nullptr)) continue;
            run.err = "syntax error\n";
            break;
        }
        if (!formatSeen) {
            formatSeen = true;
            const char* format = nullptr;
            if (lead == Lead::brace) format = "JSON output (--outf=2)";
            bool banner = lead == Lead::percent && first == Word && isName(lexer.text) &&
                          lexer.in.substr(lexer.pos, 9) == " version ";
            bool quiet = lead == Lead::none && first == Word && (lexer.text == "ANSWER" || lexer.text == "INCONSISTENT") &&
                         lexer.pos < lexer.in.size() && isLineEnd(lexer.in[lexer.pos]);
            if (banner || quiet) format = "competition output (--outf=1)";
            if (format) {
                run.err = std::string("answerfilter: input: the solver's ") + format +
                          " is not read; run the solver with --outf=0\n";
                return run;
            }
        }
        if (state.emptyPending && !(first == Word && solverLineAhead(lexer))) {
            state.emptyPending = false;  // an empty answer set after all
            r.sets.emplace_back();
            closeSet(r);
            state.costWaits = true;
        }
        if (first == End && anyLine) break;
        if (!readLine(lexer, first, r, state)) {
            run.err = "syntax error\n";
            break;
        }
    }
    run.answerSets = r.sets.size();
    run.queryMode = r.query;
    run.unknown = r.unknown;
    std::vector<Field> fields = filterFields(filterList);
    // Under --stream a plain listing writes each line once read, and a later
    // query or UNKNOWN line cannot take it back.
    r.ends.resize(r.sets.size());
    if (options.stream && !options.optimal && !options.last && r.stopSeen) {
        for (size_t i = 0; i < r.listedBeforeStop; ++i) {
            run.out += listingLine(r.sets[i], fields);
            if (options.costs) run.out += costLine(r.ends[i]);
        }
    }
    if (r.unknown) {
        run.out += "UNKNOWN\n";
        return run;
    }
    std::vector<size_t> chosen = chosenSets(r, options);
    if (!r.query) {
        for (size_t i : chosen) {
            run.out += listingLine(r.sets[i], fields);
            if (options.costs) run.out += costLine(r.ends[i]);
        }
    }
    if (r.sat && !r.query) run.out += "ANSWER SET FOUND\n";
    bool optimumAnswers = (options.optimal || options.last) && r.optimum;
    if (r.query && (r.sat || optimumAnswers)) {
        const auto& first = chosen.empty() ? std::vector<Atom>() : r.sets[chosen.front()];
        for (const Atom& atom : first) {
            if (atom == r.queryAtom) {
                run.out += atom.printed;
                break;
            }
        }
        run.out += '\n';
        if (options.costs && !chosen.empty()) run.out += costLine(r.ends[chosen.front()]);
    }
    if (r.unsat) run.out += "INCONSISTENT\n";
    if (r.optimum) run.out += "OPTIMUM FOUND\n";
    return run;
}
