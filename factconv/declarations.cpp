// The grammar of the declaration words: flag words, range, typed and bare declarations.
#include "declarations.h"

#include <string_view>

#include "numeric_value.h"

namespace {

constexpr size_t npos = std::string_view::npos;

// The text after the '[' at `open` up to the ']' at `close`; without that
// '[' it starts at the beginning, without a ']' behind the start it runs to the end.
std::string_view between(std::string_view word, size_t open, size_t close) {
    size_t start = open == npos ? 0 : open + 1;
    if (close == npos || close < start) return word.substr(start);
    return word.substr(start, close - start);
}

struct PendingFlags {
    bool func = false;
    bool partial = false;
};

void declare(Declarations& decl, std::string_view name, PendingFlags& flags) {
    decl.symbols.emplace_back(name);
    decl.isfunc.push_back(flags.func);
    decl.ispartial.push_back(flags.partial);
    flags = PendingFlags{};
}

// range := Name '[' lower ']' .. '[' upper ']'   (any word holding "..")
void readRange(Declarations& decl, std::string_view word, PendingFlags& flags) {
    size_t open = word.find('[');
    std::string_view name = word.substr(0, open);
    size_t dots = word.find("..");
    RangeBounds bounds{std::string(between(word, open, word.find(']'))),
                       std::string(between(word, word.find('[', dots), word.find(']', dots)))};
    decl.ranges.insert_or_assign(std::string(name), std::move(bounds));
    declare(decl, name, flags);
}

// typed := Name '[' n ']' Type{n}   (a word holding '[' but no "..")
// Moves `at` to the last type word; returns a message when fewer than n follow.
std::string readTyped(Declarations& decl, const std::vector<std::string>& words, size_t& at,
                      PendingFlags& flags) {
    std::string_view word = words[at];
    size_t open = word.find('[');
    std::string_view name = word.substr(0, open);
    int32_t count = numericValue(between(word, open, word.find(']')));
    if (count > 0) {
        size_t left = words.size() - at - 1;
        size_t wanted = static_cast<size_t>(count);
        if (wanted > left) {
            return std::string(word) + ": declares " + std::to_string(count) +
                   " type names but " + std::to_string(left) +
                   (left == 1 ? " word follows" : " words follow");
        }
        auto first = words.begin() + static_cast<std::ptrdiff_t>(at + 1);
        std::vector<std::string>& list = decl.types[std::string(name)];
        list.insert(list.end(), first, first + count);
        at += wanted;
    }
    declare(decl, name, flags);
    return "";
}

}  // namespace

// words := { "f" | "p" | range | typed | bare }
std::string readDeclarations(const std::vector<std::string>& words, Declarations& decl) {
    PendingFlags flags;
    for (size_t at = 0; at < words.size(); ++at) {
        std::string_view word = words[at];
        if (word == "f") {
            flags.func = true;
        } else if (word == "p") {
            flags.partial = true;
        } else if (word.find("..") != npos) {
            readRange(decl, word, flags);
        } else if (word.find('[') != npos) {
            std::string error = readTyped(decl, words, at, flags);
            if (!error.empty()) return error;
        } else {
            declare(decl, word, flags);
        }
    }
    return "";
}
