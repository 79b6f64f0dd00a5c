// The reference reporter: a direct reading of the token rules and of the
// line grammar, with each action at the moment the grammar fixes for it.
#include "reference_report.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace {

enum Token { End, Unsat, Sat, Optimum, Unknown, RParen, LParen, Comma, Newline, Query, Word };

struct Lexer {
    std::string_view in;
    size_t pos = 0;
    bool lineStart = true;  // the last match ended with a line feed
    std::string_view text;  // of the last token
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
        l.text = l.in.substr(l.pos, 1);
        ++l.pos;
        l.lineStart = c == '\n';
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

// The line after "Optimization": integer words up to the line end. Its cost
// goes to the answer set read last, if that one ended and has none yet.
bool readCostLine(Lexer& l, Results& r) {
    std::vector<int64_t> cost;
    for (Token t = next(l); t != Newline; t = next(l)) {
        int64_t value = 0;
        auto [end, error] = std::from_chars(l.text.data(), l.text.data() + l.text.size(), value);
        if (t != Word || error != std::errc() || end != l.text.data() + l.text.size()) return false;
        cost.push_back(value);
    }
    r.ends.resize(r.sets.size());
    if (!r.ends.empty() && r.ends.back().closed && !r.ends.back().hasCost) {
        r.ends.back().hasCost = true;
        r.ends.back().cost = cost;
    }
    return true;
}

bool readArgs(Lexer& l, std::string& text, size_t& count);

// term := WORD | WORD ( args ) | tuple, entered with its first token in t;
// leaves the token after the term in t. False at a token that cannot go on.
bool readTerm(Lexer& l, Token& t, std::string& text) {
    size_t count = 0;
    if (t == Word) {
        text += l.text;
        t = next(l);
        if (t != LParen) return true;
        text += '(';
        if (!readArgs(l, text, count)) return false;
        t = next(l);
        return true;
    }
    // tuple := ( ) | ( term , ) | ( term (, term)* )
    if (t != LParen) return false;
    text += '(';
    t = next(l);
    if (t == RParen) {
        text += ')';
        t = next(l);
        return true;
    }
    if (!readTerm(l, t, text)) return false;
    if (t == Comma) {
        text += ',';
        t = next(l);
        if (t == RParen) {
            text += ')';
            t = next(l);
            return true;
        }
        for (;;) {
            if (!readTerm(l, t, text)) return false;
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

// args := term | args , term, entered after the '(' and left at its ')'.
bool readArgs(Lexer& l, std::string& text, size_t& count) {
    Token t = next(l);
    for (;;) {
        if (!readTerm(l, t, text)) return false;
        ++count;
        if (t == RParen) break;
        if (t != Comma) return false;
        text += ',';
        t = next(l);
    }
    text += ')';
    return true;
}

// atom := WORD | WORD ( args ), entered with the Word read; leaves the token
// after the atom in after. False at a token that cannot continue it.
bool readAtom(Lexer& l, Atom& atom, Token& after) {
    atom.printed = std::string(l.text);
    atom.nameLength = atom.printed.size();
    Token t = next(l);
    if (t == LParen) {
        atom.printed += '(';
        if (!readArgs(l, atom.printed, atom.arity)) return false;
        t = next(l);
    }
    atom.printed += '.';
    after = t;
    return true;
}

// One line, entered with its first token; false at a syntax error.
bool readLine(Lexer& l, Token first, Results& r) {
    Token t = first;
    switch (t) {
        case Unknown:
        case Sat:
        case Unsat:
        case Optimum:
            if (next(l) != Newline) return false;
            (t == Unknown ? r.unknown : t == Sat ? r.sat : t == Unsat ? r.unsat : r.optimum) = true;
            if (t == Unknown) noteStop(r);
            return true;
        case Query: {
            Atom atom;
            Token after;
            if (next(l) != Word || !readAtom(l, atom, after) || after != Query || next(l) != Newline) return false;
            r.query = true;
            r.queryAtom = atom;
            noteStop(r);
            return true;
        }
        case Newline:
            r.sets.emplace_back();
            closeSet(r);
            return true;
        default: break;
    }
    if (t == Word && l.text == "Optimization") return readCostLine(l, r);
    r.sets.emplace_back();  // opened before the first token is judged
    if (t != Word) return false;
    for (;;) {
        Atom atom;
        Token after;
        if (!readAtom(l, atom, after)) return false;
        r.sets.back().push_back(atom);
        if (after == Newline) {
            closeSet(r);
            return true;
        }
        if (after != Word) return false;
    }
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
        }
        chosen.push_back(i);
    }
    return chosen;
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
    for (bool anyLine = false;; anyLine = true) {
        Token first = next(lexer);
        if (first == End && anyLine) break;
        if (!readLine(lexer, first, r)) {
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
    if (options.stream && !options.optimal && !options.last && r.stopSeen) {
        for (size_t i = 0; i < r.listedBeforeStop; ++i) run.out += listingLine(r.sets[i], fields);
    }
    if (r.unknown) {
        run.out += "UNKNOWN\n";
        return run;
    }
    std::vector<size_t> chosen = chosenSets(r, options);
    if (!r.query) {
        for (size_t i : chosen) run.out += listingLine(r.sets[i], fields);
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
    }
    if (r.unsat) run.out += "INCONSISTENT\n";
    if (r.optimum) run.out += "OPTIMUM FOUND\n";
    return run;
}
