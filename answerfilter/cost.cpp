// Costs compared as they are held, one field at a time, so that neither
// needs to be turned into a list of numbers first.
#include "cost.h"

#include <charconv>
#include <cstdint>

namespace {

// Reads the value at the start of text and removes it with the blank after it.
int64_t takeValue(std::string_view& text) {
    int64_t value = 0;
    auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    size_t used = static_cast<size_t>(read.ptr - text.data());
    text.remove_prefix(used < text.size() ? used + 1 : used);
    return value;
}

}  // namespace

int compareCosts(std::string_view a, std::string_view b) {
    if (a == b) return 0;  // the usual case among the answer sets of one search
    while (!a.empty() && !b.empty()) {
        int64_t x = takeValue(a);
        int64_t y = takeValue(b);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.empty() == b.empty()) return 0;
    return a.empty() ? -1 : 1;
}
