// The one grammar of the terms on an answer-set or query line, checked one
// token at a time, for the token parser and for the skim alike, so that both
// accept exactly the same terms and count their arguments the same way:
//   term  := NAME | NAME "(" args ")" | VALUE | tuple | "-(" tuple-rest
//   args  := term | args "," term
//   tuple := "(" ")" | "(" term "," ")" | "(" term ("," term)* ")"
// NAME is a word that begins with a letter or "_" (after an optional "-");
// VALUE is a number, a string, #inf or #sup. Only a name takes an argument
// list: after a value or a tuple, "(" begins another term. A "-" directly
// before "(" negates the tuple that follows.
// Terms nest to any depth; the depth is held in a stack of one byte per open
// parenthesis, never in the call stack.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

enum class TermStep {
    more,        // the token belongs to the term, which goes on
    done,        // the token completes the term
    doneBefore,  // the term ended before this token, which is not part of it
    error,       // the token cannot continue the term
};

// A word that may take an argument list: a letter or "_" first, after an
// optional minus. Numbers, strings, #inf and #sup take none.
inline bool isNameWord(std::string_view word) {
    size_t i = !word.empty() && word[0] == '-' ? 1 : 0;
    if (i >= word.size()) return false;
    char c = word[i];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

struct TermGrammar {
    // What each open parenthesis is. A tuple after its first comma has used
    // its one chance of a trailing comma.
    static constexpr unsigned char kArgs = 0;
    static constexpr unsigned char kTuple = 1;
    static constexpr unsigned char kTupleAfterComma = 2;
    // What may come next.
    enum Expect : unsigned char {
        kTerm,         // a term
        kTermOrClose,  // a term, or the ")" that closes a tuple
        kAfterName,    // "(" of its arguments, or what may follow a term
        kAfterTerm,    // "," or ")" (at the top: nothing, the term is done)
        kAfterMinus,   // the "(" of a negated tuple
    };

    std::vector<unsigned char> levels;
    Expect expect = kTerm;
    size_t arity = 0;  // elements at the top level: arguments of a name, elements of a tuple

    // Starts a term at the place of an atom.
    void start() {
        levels.clear();
        expect = kTerm;
        arity = 0;
    }

    bool atTop() const { return levels.empty(); }

    // A term begins here: at depth one it is one more argument or element.
    void countTerm() {
        if (levels.size() == 1) ++arity;
    }

    // A word: a name (which may take arguments) or a value.
    TermStep word(bool name) {
        if (atTop() && expect == kAfterName) return TermStep::doneBefore;
        if (expect != kTerm && expect != kTermOrClose) return TermStep::error;
        countTerm();
        expect = name ? kAfterName : kAfterTerm;
        if (atTop() && !name) return TermStep::done;
        return TermStep::more;
    }

    // A "-" directly before "(".
    TermStep minus() {
        if (atTop() && expect == kAfterName) return TermStep::doneBefore;
        if (expect != kTerm && expect != kTermOrClose) return TermStep::error;
        countTerm();
        expect = kAfterMinus;
        return TermStep::more;
    }

    TermStep openParen() {
        if (expect == kAfterName) {
            levels.push_back(kArgs);  // the arguments of a name
            expect = kTerm;
        } else if (expect == kTerm || expect == kTermOrClose || expect == kAfterMinus) {
            if (expect != kAfterMinus) countTerm();
            levels.push_back(kTuple);
            expect = kTermOrClose;  // "()" is a tuple
        } else {
            return TermStep::error;
        }
        return TermStep::more;
    }

    TermStep comma() {
        if (atTop()) return expect == kAfterName ? TermStep::doneBefore : TermStep::error;
        if (expect != kAfterName && expect != kAfterTerm) return TermStep::error;
        unsigned char& level = levels.back();
        if (level == kTuple) {
            level = kTupleAfterComma;
            expect = kTermOrClose;  // only the first comma may end a tuple: "(t,)"
        } else {
            expect = kTerm;
        }
        return TermStep::more;
    }

    TermStep closeParen() {
        if (atTop()) return expect == kAfterName ? TermStep::doneBefore : TermStep::error;
        unsigned char level = levels.back();
        bool ok = expect == kAfterName || expect == kAfterTerm || (expect == kTermOrClose && level != kArgs);
        if (!ok) return TermStep::error;
        levels.pop_back();
        expect = kAfterTerm;
        return atTop() ? TermStep::done : TermStep::more;
    }

    // Any other token (a line end, "?", the end of the input).
    TermStep other() const {
        return atTop() && expect == kAfterName ? TermStep::doneBefore : TermStep::error;
    }
};
