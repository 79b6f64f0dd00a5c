// The argument list of an atom, checked one token at a time, for the token
// parser and for the skim alike, so that both accept exactly the same atoms:
//   args  := term | args "," term
//   term  := WORD | WORD "(" args ")" | tuple
//   tuple := "(" ")" | "(" term "," ")" | "(" term ("," term)* ")"
// Terms nest to any depth; the depth is held in a stack of one byte per open
// parenthesis, never in the call stack.
#pragma once

#include <cstddef>
#include <vector>

enum class ArgsStep { more, done, error };

class ArgsGrammar {
public:
    // Starts the argument list after the "(" that follows an atom's name.
    void open() {
        levels_.clear();
        levels_.push_back(kArgs);
        expect_ = kTerm;
        arity_ = 1;
    }

    // The number of arguments of the atom; final once done was returned.
    size_t arity() const { return arity_; }

    ArgsStep word() {
        if (expect_ != kTerm && expect_ != kTermOrClose) return ArgsStep::error;
        expect_ = kAfterWord;
        return ArgsStep::more;
    }

    ArgsStep openParen() {
        if (expect_ == kAfterWord) {
            levels_.push_back(kArgs);  // a function term
            expect_ = kTerm;
        } else if (expect_ == kTerm || expect_ == kTermOrClose) {
            levels_.push_back(kTuple);
            expect_ = kTermOrClose;  // "()" is a tuple
        } else {
            return ArgsStep::error;
        }
        return ArgsStep::more;
    }

    ArgsStep comma() {
        if (expect_ != kAfterWord && expect_ != kAfterTerm) return ArgsStep::error;
        unsigned char& level = levels_.back();
        if (level == kTuple) {
            level = kTupleAfterComma;
            expect_ = kTermOrClose;  // only the first comma may end a tuple: "(t,)"
        } else {
            if (levels_.size() == 1) ++arity_;
            expect_ = kTerm;
        }
        return ArgsStep::more;
    }

    ArgsStep closeParen() {
        unsigned char level = levels_.back();
        bool ok = expect_ == kAfterWord || expect_ == kAfterTerm ||
                  (expect_ == kTermOrClose && level != kArgs);
        if (!ok) return ArgsStep::error;
        levels_.pop_back();
        if (levels_.empty()) return ArgsStep::done;
        expect_ = kAfterTerm;
        return ArgsStep::more;
    }

private:
    // What each open parenthesis is. A tuple after its first comma has
    // used its one chance of a trailing comma.
    static constexpr unsigned char kArgs = 0;
    static constexpr unsigned char kTuple = 1;
    static constexpr unsigned char kTupleAfterComma = 2;
    // What may come next.
    enum Expect : unsigned char { kTerm, kTermOrClose, kAfterWord, kAfterTerm };

    std::vector<unsigned char> levels_;
    Expect expect_ = kTerm;
    size_t arity_ = 0;
};
