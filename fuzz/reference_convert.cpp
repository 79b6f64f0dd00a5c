// The reference converter: the declaration words, the two scan conditions
// and the value lines read as directly as possible, with no attention to
// speed, so that a fault of the fast converter shows up as a difference.
#include "reference_convert.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

namespace {

using Tuple = std::vector<std::string>;

struct Vocabulary {
    std::vector<std::string> symbols;
    std::vector<bool> isfunc, ispartial;
    std::map<std::string, std::pair<std::string, std::string>> ranges;
    std::map<std::string, std::vector<std::string>> types;
};

struct Store {
    std::map<std::string, std::vector<Tuple>> data;
    size_t compound = 0;        // facts dropped for a compound argument
    std::string firstCompound;  // the first of them as written
};

bool isLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isLetterOrDigit(unsigned char c) { return isLower(c) || (c >= 'A' && c <= 'Z') || isDigit(c); }
bool isNameByte(unsigned char c) { return isLetterOrDigit(c) || c == '_'; }

// strtol with base 10, clamped to the signed 32-bit range.
int32_t numberOf(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{1} << 40);
    if (negative) value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// ---- declaration words

std::string between(const std::string& w, size_t open, size_t close) {
    size_t start = open == std::string::npos ? 0 : open + 1;
    if (close == std::string::npos || close < start) return w.substr(start);
    return w.substr(start, close - start);
}

std::string readWords(const std::vector<std::string>& words, Vocabulary& v) {
    bool func = false, partial = false;
    for (size_t at = 0; at < words.size(); ++at) {
        const std::string& w = words[at];
        std::string name;
        if (w == "f") {
            func = true;
            continue;
        }
        if (w == "p") {
            partial = true;
            continue;
        }
        if (w.find("..") != std::string::npos) {
            size_t open = w.find('[');
            name = w.substr(0, open);
            size_t dots = w.find("..");
            v.ranges[name] = {between(w, open, w.find(']')), between(w, w.find('[', dots), w.find(']', dots))};
        } else if (size_t open = w.find('['); open != std::string::npos) {
            name = w.substr(0, open);
            int32_t n = numberOf(between(w, open, w.find(']')));
            if (n > 0) {
                size_t left = words.size() - at - 1;
                if (static_cast<size_t>(n) > left) {
                    return w + ": declares " + std::to_string(n) + " type names but " + std::to_string(left) +
                           (left == 1 ? " word follows" : " words follow");
                }
                for (int32_t k = 0; k < n; ++k) v.types[name].push_back(words[++at]);
            }
        } else {
            name = w;
        }
        v.symbols.push_back(name);
        v.isfunc.push_back(func);
        v.ispartial.push_back(partial);
        func = partial = false;
    }
    return "";
}

// ---- scanning

// The end of the string that starts at `at` (a '"'), or nullopt when none does.
std::optional<size_t> stringEnd(std::string_view in, size_t at) {
    for (size_t i = at + 1; i < in.size(); ++i) {
        char c = in[i];
        if (c == '"') return i + 1;
        if (c == '\n' || c == '\r') return std::nullopt;
        if (c == '\\') {
            if (i + 1 >= in.size() || in[i + 1] == '\n' || in[i + 1] == '\r') return std::nullopt;
            ++i;
        }
    }
    return std::nullopt;
}

// The end of a word, range or nothing starting at `at` inside an atom.
size_t wordEnd(std::string_view in, size_t at) {
    size_t i = at;
    if (i < in.size() && in[i] == '-') {
        if (i + 1 >= in.size() || !isLetterOrDigit(in[i + 1])) return at;
        ++i;
    } else if (i >= in.size() || !isNameByte(in[i])) {
        return at;
    }
    ++i;
    while (i < in.size() && (isNameByte(in[i]) || in[i] == '\'')) ++i;
    return i;
}

size_t rangeEnd(std::string_view in, size_t at) {
    size_t i = at;
    auto digits = [&]() {
        if (i < in.size() && in[i] == '-') ++i;
        size_t first = i;
        while (i < in.size() && isDigit(in[i])) ++i;
        return i > first;
    };
    if (!digits() || in.substr(i, 2) != "..") return at;
    i += 2;
    if (!digits()) return at;
    return i;
}

std::string capitalised(std::string_view text) {
    std::string s(text);
    size_t first = !s.empty() && s[0] == '-' ? 1 : 0;
    if (first < s.size() && isLower(s[first])) s[first] = static_cast<char>(s[first] - 32);
    return s;
}

void store(Store& st, const Vocabulary& v, const std::string& name, const Tuple& args) {
    st.data[name].push_back(args);
    auto types = v.types.find(name);
    if (types == v.types.end()) return;
    for (size_t i = 0; i < args.size() && i < types->second.size(); ++i) st.data[types->second[i]].push_back({args[i]});
}

// Reads the argument list of the atom whose name starts at nameStart;
// `at` is just after its "(". Returns where scanning goes on.
size_t scanArgs(std::string_view in, size_t nameStart, size_t at, const std::string& name, Store& st,
                const Vocabulary& v) {
    Tuple args;
    int depth = 0;
    bool compound = false;
    size_t i = at;
    while (i < in.size()) {
        char c = in[i];
        if (c == ')' && depth == 0) {
            ++i;
            if (!compound) {
                store(st, v, name, args);
            } else if (st.compound++ == 0) {
                st.firstCompound = std::string(in.substr(nameStart, i - nameStart));
            }
            return i;
        }
        if (c == ')') {
            --depth;
            ++i;
            continue;
        }
        if (c == '(') {
            compound = true;
            ++depth;
            ++i;
            continue;
        }
        if (c == '"') {
            if (auto end = stringEnd(in, i)) {
                args.emplace_back(in.substr(i, *end - i));
                i = *end;
            } else {
                ++i;
            }
            continue;
        }
        if (in.substr(i, 4) == "#inf" || in.substr(i, 4) == "#sup") {
            args.emplace_back(in.substr(i, 4));
            i += 4;
            continue;
        }
        size_t word = wordEnd(in, i), range = rangeEnd(in, i);
        if (range > word) {
            args.emplace_back(in.substr(i, range - i));
            i = range;
        } else if (word > i) {
            args.push_back(capitalised(in.substr(i, word - i)));
            i = word;
        } else {
            ++i;
        }
    }
    return i;  // an atom open at the end is dropped
}

void scan(std::string_view in, Store& st, const Vocabulary& v) {
    size_t i = 0;
    while (i < in.size()) {
        char c = in[i];
        if (c == '%' || c == '#') {
            size_t lf = in.find('\n', i);
            i = lf == std::string_view::npos ? in.size() : lf + 1;
            continue;
        }
        if (c == '"') {
            i = stringEnd(in, i).value_or(i + 1);
            continue;
        }
        bool minus = c == '-' && i + 1 < in.size() && isLower(in[i + 1]);
        if (!minus && !isLower(c)) {
            ++i;
            continue;
        }
        size_t start = i;
        i += minus ? 2 : 1;
        while (i < in.size() && (isNameByte(in[i]) || in[i] == '\'')) ++i;
        std::string name = capitalised(in.substr(start, i - start));
        while (i < in.size() && (in[i] == ' ' || in[i] == '\t' || in[i] == '\n' || in[i] == '\r')) ++i;
        if (i < in.size() && in[i] == '(') {
            i = scanArgs(in, start, i + 1, name, st, v);
        } else {
            store(st, v, name, {});
        }
    }
}

// ---- writing

std::string warningOf(const Store& st) {
    if (st.compound == 0) return "";
    std::string text;
    for (char c : st.firstCompound) {
        unsigned char u = static_cast<unsigned char>(c);
        text += u < 32 || u == 127 ? ' ' : c;
    }
    if (text.size() > 80) text = text.substr(0, 80) + "...";
    if (st.compound == 1) return "1 fact with compound arguments skipped: " + text;
    return std::to_string(st.compound) + " facts with compound arguments skipped, the first: " + text;
}

std::string joined(const Tuple& t, size_t count) {
    std::string s;
    for (size_t k = 0; k < count; ++k) s += (k > 0 ? "," : "") + t[k];
    return s;
}

// A range bound's value, exact at any size: the digits that strtol would
// take, without leading zeros, and the sign ("-" or "").
struct Exact {
    std::string sign, digits;
};

Exact exactNumberOf(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    Exact e;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) e.sign = text[i++] == '-' ? "-" : "";
    for (; i < text.size() && isDigit(text[i]); ++i) {
        if (!e.digits.empty() || text[i] != '0') e.digits += text[i];
    }
    if (e.digits.empty()) e = {"", "0"};
    return e;
}

// a < b: magnitudes compared as digit strings padded to one width.
bool exactLess(const Exact& a, const Exact& b) {
    if (a.sign != b.sign) return a.sign == "-";
    size_t width = std::max(a.digits.size(), b.digits.size());
    std::string x = std::string(width - a.digits.size(), '0') + a.digits;
    std::string y = std::string(width - b.digits.size(), '0') + b.digits;
    return a.sign == "-" ? y < x : x < y;
}

std::string bound(const Store& st, const std::string& text, bool least) {
    auto found = st.data.find(text);
    if (found == st.data.end()) return text;
    std::optional<Exact> best;
    for (const Tuple& t : found->second) {
        Exact value = exactNumberOf(t.empty() ? std::string_view("0") : std::string_view(t[0]));
        if (!best || (least ? exactLess(value, *best) : exactLess(*best, value))) best = value;
    }
    return best->sign + best->digits;
}

std::string write(Store& st, const Vocabulary& v) {
    std::string out = "Data:\n";
    for (size_t i = 0; i < v.symbols.size(); ++i) {
        const std::string& name = v.symbols[i];
        auto found = st.data.find(name);
        if (found != st.data.end()) {
            std::vector<Tuple>& list = found->second;
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
            if (v.ispartial[i]) out += "Partial:\n";
            out += name + " = ";
            if (!v.isfunc[i]) {
                out += "{";
                for (size_t k = 0; k < list.size(); ++k) out += (k > 0 ? "; " : "") + joined(list[k], list[k].size());
                out += "}\n";
            } else if (list[0].size() == 1) {
                out += list[0][0] + "\n";
            } else {
                out += "{";
                for (const Tuple& t : list) {
                    out += joined(t, t.empty() ? 0 : t.size() - 1) + "->" + (t.empty() ? "" : t.back()) + ";";
                }
                out += "}\n";
            }
            if (v.ispartial[i]) out += " { }\nData:\n";
        } else if (auto range = v.ranges.find(name); range != v.ranges.end()) {
            out += name + " = {" + bound(st, range->second.first, true) + ".." +
                   bound(st, range->second.second, false) + "}\n";
        } else if (!v.ispartial[i]) {
            out += name + " = { }\n";
        }
    }
    return out;
}

}  // namespace

ReferenceResult referenceConvert(std::string_view facts, const std::vector<std::string>& words) {
    ReferenceResult result;
    Vocabulary v;
    result.error = readWords(words, v);
    if (!result.error.empty()) {
        result.status = 1;
        return result;
    }
    Store st;
    scan(facts, st, v);
    result.structure = write(st, v);
    result.warning = warningOf(st);
    return result;
}
