// The reference reporter: a direct reading of the token rules and of the
// line grammar, with each action at the moment the grammar fixes for it.
#include "reference_report.h"

#include <set>
#include <vector>

namespace {

enum Token { End, Unsat, Sat, Optimum, Unknown, RParen, LParen, Comma, Newline, Query, String };

struct Lexer {
    std::string_view in;
    size_t pos = 0;
    bool lineStart = true;  // the last match ended with a line feed
    std::string_view text;  // of the last String
};

bool isIdentByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

Token next(Lexer& l) {
    while (l.pos < l.in.size()) {
        unsigned char c = static_cast<unsigned char>(l.in[l.pos]);
        if (isIdentByte(c)) {
            size_t start = l.pos;
            while (l.pos < l.in.size() && isIdentByte(static_cast<unsigned char>(l.in[l.pos]))) ++l.pos;
            l.text = l.in.substr(start, l.pos - start);
            bool keywords = l.lineStart;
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
            return String;
        }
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

struct Atom {
    std::string name;
    std::vector<std::string> args;
    bool operator==(const Atom&) const = default;
};

struct Results {
    std::vector<std::vector<Atom>> sets;
    bool query = false;
    Atom queryAtom;
    bool sat = false, unsat = false, optimum = false, unknown = false;
};

// Entered with the atom's String read; leaves the token after the atom in
// after. False at a token that cannot continue it.
bool readAtom(Lexer& l, Atom& atom, Token& after) {
    atom.name = std::string(l.text);
    Token t = next(l);
    if (t != LParen) {
        after = t;
        return true;
    }
    for (;;) {
        if (next(l) != String) return false;
        atom.args.emplace_back(l.text);
        t = next(l);
        if (t == RParen) break;
        if (t != Comma) return false;
    }
    after = next(l);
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
            return true;
        case Query: {
            Atom atom;
            Token after;
            if (next(l) != String || !readAtom(l, atom, after) || after != Query || next(l) != Newline) return false;
            r.query = true;
            r.queryAtom = atom;
            return true;
        }
        case Newline: r.sets.emplace_back(); return true;
        default: break;
    }
    r.sets.emplace_back();  // opened before the first token is judged
    if (t != String) return false;
    for (;;) {
        Atom atom;
        Token after;
        if (!readAtom(l, atom, after)) return false;
        r.sets.back().push_back(atom);
        if (after == Newline) return true;
        if (after != String) return false;
    }
}

void print(std::string& out, const Atom& atom) {
    out += atom.name;
    for (size_t i = 0; i < atom.args.size(); ++i) out += (i == 0 ? "(" : ",") + atom.args[i];
    if (!atom.args.empty()) out += ')';
    out += '.';
}

// Fields ended by a comma count even when empty; the last only when not.
std::set<std::string, std::less<>> filterSet(std::string_view list) {
    std::set<std::string, std::less<>> names;
    std::string field;
    for (char c : list) {
        if (c == ',') {
            names.insert(field);
            field.clear();
        } else {
            field += c;
        }
    }
    if (!field.empty()) names.insert(field);
    return names;
}

}  // namespace

ReferenceRun referenceReport(std::string_view input, std::string_view filterList) {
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
    if (r.unknown) {
        run.out = "UNKNOWN\n";
        return run;
    }
    auto names = filterSet(filterList);
    if (!r.query) {
        for (const auto& set : r.sets) {
            for (const Atom& atom : set) {
                if (names.count(atom.name) == 0) continue;
                print(run.out, atom);
                run.out += ' ';
            }
            run.out += '\n';
        }
    }
    if (r.sat) {
        if (!r.query) {
            run.out += "ANSWER SET FOUND\n";
        } else {
            const auto& first = r.sets.empty() ? std::vector<Atom>() : r.sets.front();
            for (const Atom& atom : first) {
                if (atom == r.queryAtom) {
                    print(run.out, atom);
                    break;
                }
            }
            run.out += '\n';
        }
    }
    if (r.unsat) run.out += "INCONSISTENT\n";
    if (r.optimum) run.out += "OPTIMUM FOUND\n";
    return run;
}
