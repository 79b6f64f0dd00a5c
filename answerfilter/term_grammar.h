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
// Terms nest to any depth; the depth is held in a stack of two bits per open
// parenthesis, never in the call stack: the innermost 32 in one word, which
// the skim keeps in a register, the outer ones spilled to a vector.
#pragma once

#include <cstddef>
#include <cstdint>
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

    static constexpr size_t kLevelsInWord = 32;
    uint64_t levels = 0;            // the innermost open parentheses, two bits each, the last in the low bits
    size_t depth = 0;               // open parentheses
    // The outer ones, kLevelsInWord per word. Without it (the skim, which
    // leaves such terms to the token parser) a deeper term is an error.
    std::vector<uint64_t>* spilled = nullptr;
    Expect expect = kTerm;
    size_t arity = 0;  // elements at the top level: arguments of a name, elements of a tuple

    // Starts a term at the place of an atom.
    void start() {
        levels = 0;
        depth = 0;
        if (spilled && !spilled->empty()) spilled->clear();
        expect = kTerm;
        arity = 0;
    }

    bool atTop() const { return depth == 0; }

    unsigned char innermost() const { return static_cast<unsigned char>(levels & 3); }

    // False when the term is deeper than this grammar may hold.
    bool push(unsigned char level) {
        if (depth >= kLevelsInWord && depth % kLevelsInWord == 0) {
            if (!spilled) return false;
            spilled->push_back(levels);
            levels = 0;
        }
        levels = levels << 2 | level;
        ++depth;
        return true;
    }

    void pop() {
        levels >>= 2;
        --depth;
        if (depth >= kLevelsInWord && depth % kLevelsInWord == 0) {
            levels = spilled->back();
            spilled->pop_back();
        }
    }

    // A term may come: kTerm or kTermOrClose.
    bool expectsTerm() const { return expect <= kTermOrClose; }
    // A term has just ended: kAfterName or kAfterTerm.
    bool afterTerm() const { return static_cast<unsigned char>(expect - kAfterName) <= kAfterTerm - kAfterName; }

    // A term begins here: at depth one it is one more argument or element.
    void countTerm() {
        if (depth == 1) ++arity;
    }

    // A word: a name (which may take arguments) or a value.
    TermStep word(bool name) {
        if (!expectsTerm()) return other();
        countTerm();
        expect = name ? kAfterName : kAfterTerm;
        return !name && atTop() ? TermStep::done : TermStep::more;
    }

    // A "-" directly before "(".
    TermStep minus() {
        if (!expectsTerm()) return other();
        countTerm();
        expect = kAfterMinus;
        return TermStep::more;
    }

    TermStep openParen() {
        if (expect == kAfterName) {
            if (!push(kArgs)) return TermStep::error;  // the arguments of a name
            expect = kTerm;
        } else if (expect == kTerm || expect == kTermOrClose || expect == kAfterMinus) {
            if (expect != kAfterMinus) countTerm();
            if (!push(kTuple)) return TermStep::error;
            expect = kTermOrClose;  // "()" is a tuple
        } else {
            return TermStep::error;
        }
        return TermStep::more;
    }

    TermStep comma() {
        if (atTop() || !afterTerm()) return other();
        if (innermost() == kTuple) {
            levels ^= kTuple ^ kTupleAfterComma;
            expect = kTermOrClose;  // only the first comma may end a tuple: "(t,)"
        } else {
            expect = kTerm;
        }
        return TermStep::more;
    }

    TermStep closeParen() {
        if (atTop()) return other();
        if (!afterTerm() && !(expect == kTermOrClose && innermost() != kArgs)) return TermStep::error;
        pop();
        expect = kAfterTerm;
        return atTop() ? TermStep::done : TermStep::more;
    }

    // Any other token (a line end, "?", the end of the input).
    TermStep other() const {
        return atTop() && expect == kAfterName ? TermStep::doneBefore : TermStep::error;
    }
};
