// The reference converter: the declaration words, the statements, the two
// scan conditions and the value lines read as directly as possible, with no
// attention to speed, so that a fault of the fast converter shows up as a
// difference.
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
    size_t variables = 0;       // facts kept with a variable argument
    std::string firstVariable;  // the first of them as written
    size_t rules = 0;           // statements dropped for not being facts
    std::string firstRule;      // the first of them as written
    bool open = false;          // an atom or directive was open at the end
    size_t includes = 0;        // "#include" directives, never followed
    std::string firstInclude;   // the first of them as written
    size_t openLine = 0, openBytes = 0;
};

// One atom of a statement, or one alternative of a pool.
struct Atom {
    std::string name;
    Tuple args;
    bool compound = false;
    std::string text;  // the whole atom as written, for the warning
    size_t end = 0;    // where it ends in the input
    bool variable = false;  // an argument is a variable: X, _X, _
};

struct Statement {
    size_t start = 0;
    bool rule = false, weak = false;
    int depth = 0;  // parentheses of a rule opened outside any atom
    std::vector<Atom> atoms;
};

bool isLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isNameByte(unsigned char c) { return isLower(c) || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '_'; }
bool isGap(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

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
        if (i + 1 >= in.size() || !isNameByte(in[i + 1])) return at;
        ++i;
    } else if (i >= in.size() || !isNameByte(in[i])) {
        return at;
    }
    ++i;
    auto inWord = [&](size_t k) { return k < in.size() && (isNameByte(in[k]) || in[k] == '\''); };
    while (inWord(i) || (i < in.size() && in[i] == '\0' && inWord(i + 1))) ++i;  // a zero byte between its bytes too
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

// Behind the comment that starts at `at` (a '%'): "%*" to the next "*%",
// else to the end of the line, either one or the end of the input.
size_t commentEnd(std::string_view in, size_t at) {
    size_t end = in.substr(at, 2) == "%*" ? in.find("*%", at + 2) : in.find('\n', at);
    if (end == std::string_view::npos) return in.size();
    return end + (in[end] == '\n' ? 1 : 2);
}

// Behind the weight "[...]" of a weak constraint, when only blanks and line
// ends stand between `at` and its '['; else `at`.
size_t weightEnd(std::string_view in, size_t at) {
    size_t i = at;
    while (i < in.size() && isGap(in[i])) ++i;
    if (i >= in.size() || in[i] != '[') return at;
    for (++i; i < in.size(); ++i) {
        if (in[i] == ']') return i + 1;
        if (in[i] == '.' && i + 1 < in.size() && in[i + 1] == '.') {
            ++i;
            continue;
        }
        if (in[i] == '.') return i + 1;  // a weight without its ']' ends at the full stop
        if (in[i] == '"') {
            if (auto end = stringEnd(in, i)) i = *end - 1;
        }
    }
    return i;
}

// Behind the full stop after `at`: a '.' that is not part of "..", outside
// strings, comments and parentheses; npos when the input ends first.
size_t fullStopEnd(std::string_view in, size_t at) {
    int depth = 0;
    for (size_t i = at; i < in.size();) {
        char c = in[i];
        if (c == '"') {
            i = stringEnd(in, i).value_or(i + 1);
            continue;
        }
        if (c == '%') {
            i = commentEnd(in, i);
            continue;
        }
        if (c == '.' && i + 1 < in.size() && in[i + 1] == '.') {
            i += 2;
            continue;
        }
        if (c == '.' && depth == 0) return i + 1;
        if (c == '(') ++depth;
        if (c == ')' && depth > 0) --depth;
        ++i;
    }
    return std::string_view::npos;
}

// The name of the directive at `at` (its '#') when it is one that runs to a
// full stop, else "".
std::string_view directiveAt(std::string_view in, size_t at) {
    size_t end = at + 1;
    while (end < in.size() && (isNameByte(in[end]) || in[end] == '\'')) ++end;
    std::string_view name = in.substr(at + 1, end - at - 1);
    for (std::string_view known : {"const", "show", "minimize", "maximize", "heuristic", "external", "program",
                                   "include", "defined", "project", "edge", "script"}) {
        if (name == known) return name;
    }
    return "";
}

// Behind the directive at `at`: "#script" to the "#end" of its code, then to
// the full stop, and "#heuristic" with the weight behind it. An open one is
// dropped as an open atom is. An "#include" is counted.
size_t directiveEnd(std::string_view in, size_t at, std::string_view name, Store& st) {
    size_t from = at + 1 + name.size();
    if (name == "script") {
        size_t code = from;
        for (;;) {
            code = in.find("#end", code);
            if (code == std::string_view::npos) break;
            code += 4;
            if (code >= in.size() || !(isNameByte(in[code]) || in[code] == '\'')) break;
        }
        from = code;
    }
    size_t end = from == std::string_view::npos ? from : fullStopEnd(in, from);
    if (end == std::string_view::npos) {
        st.open = true;
        st.openLine = 1 + static_cast<size_t>(std::count(in.begin(), in.begin() + static_cast<long>(at), '\n'));
        st.openBytes = in.size() - at;
        return in.size();
    }
    if (name == "heuristic") end = weightEnd(in, end);
    if (name == "include" && st.includes++ == 0) st.firstInclude = std::string(in.substr(at, end - at));
    return end;
}

// The length of "#count", "#sum", "#min" or "#max" at `at`, not followed by
// a byte of a word, or 0.
size_t aggregateAt(std::string_view in, size_t at) {
    for (std::string_view name : {"#count", "#sum", "#min", "#max"}) {
        if (in.substr(at, name.size()) != name) continue;
        size_t after = at + name.size();
        if (after >= in.size() || !(isNameByte(in[after]) || in[after] == '\'')) return name.size();
    }
    return 0;
}

// Reads the argument list of the atom whose name starts at nameStart;
// `at` is just after its "(". Its alternatives join the statement once its
// ")" is read. Returns where scanning goes on.
size_t scanArgs(std::string_view in, size_t nameStart, size_t at, const std::string& name, Statement& stmt,
                Store& st) {
    std::vector<Atom> alternatives;
    Atom atom{name, {}, false, ""};
    int depth = 0;
    size_t i = at;
    while (i < in.size()) {
        char c = in[i];
        if (c == ')' && depth == 0) {
            ++i;
            alternatives.push_back(atom);
            for (Atom& a : alternatives) {
                a.text = std::string(in.substr(nameStart, i - nameStart));
                a.end = i;
                stmt.atoms.push_back(a);
            }
            return i;
        }
        if (c == ';' && depth == 0) {
            alternatives.push_back(atom);
            atom = Atom{name, {}, false, ""};
            ++i;
            continue;
        }
        if (c == ')') {
            --depth;
            ++i;
            continue;
        }
        if (c == '(') {
            atom.compound = true;
            ++depth;
            ++i;
            continue;
        }
        if (c == '%') {
            i = commentEnd(in, i);
            continue;
        }
        if (c == '"') {
            if (auto end = stringEnd(in, i)) {
                atom.args.emplace_back(in.substr(i, *end - i));
                i = *end;
            } else {
                ++i;
            }
            continue;
        }
        if (in.substr(i, 4) == "#inf" || in.substr(i, 4) == "#sup") {
            atom.args.emplace_back(in.substr(i, 4));
            i += 4;
            continue;
        }
        size_t word = wordEnd(in, i), range = rangeEnd(in, i);
        if (range > word) {
            atom.args.emplace_back(in.substr(i, range - i));
            i = range;
        } else if (word > i) {
            std::string_view raw = in.substr(i, word - i);
            if (raw[0] == '-') raw.remove_prefix(1);
            size_t under = raw.find_first_not_of('_');
            if (under == std::string_view::npos || (raw[under] >= 'A' && raw[under] <= 'Z') ||
                (under > 0 && !(isNameByte(raw[under]) || raw[under] == '\'')))
                atom.variable = true;
            atom.args.push_back(capitalised(in.substr(i, word - i)));
            i = word;
        } else {
            ++i;
        }
    }
    // An atom open at the end is dropped, with all its alternatives.
    st.open = true;
    st.openLine = 1 + static_cast<size_t>(std::count(in.begin(), in.begin() + static_cast<long>(nameStart), '\n'));
    st.openBytes = in.size() - nameStart;
    return i;
}

// The statement from stmt.start to `end` is over: a rule is counted, the
// atoms of a fact are stored.
void finish(std::string_view in, const Statement& stmt, size_t end, Store& st, const Vocabulary& v) {
    if (stmt.rule) {
        if (st.rules++ == 0) st.firstRule = std::string(in.substr(stmt.start, end - stmt.start));
        return;
    }
    for (const Atom& a : stmt.atoms) {
        if (!a.compound && a.variable && st.variables++ == 0) st.firstVariable = a.text;
        if (!a.compound) {
            store(st, v, a.name, a.args);
        } else if (st.compound++ == 0) {
            st.firstCompound = a.text;
        }
    }
}

void scan(std::string_view in, Store& st, const Vocabulary& v) {
    size_t i = 0;
    std::optional<Statement> stmt;  // the statement in progress, once begun
    while (i < in.size()) {
        char c = in[i];
        char next = i + 1 < in.size() ? in[i + 1] : '\0';
        if (!stmt && isGap(c)) {
            ++i;
            continue;
        }
        if (c == '%') {
            i = commentEnd(in, i);
            continue;
        }
        size_t aggregate = c == '#' ? aggregateAt(in, i) : 0;
        std::string_view directive = c == '#' && aggregate == 0 ? directiveAt(in, i) : "";
        if (!directive.empty() && !(stmt && stmt->rule)) {
            i = directiveEnd(in, i, directive, st);
            continue;
        }
        if (c == '#' && aggregate == 0 && !(stmt && stmt->rule)) {  // a line of its own
            size_t lf = in.find('\n', i);
            i = lf == std::string_view::npos ? in.size() : lf + 1;
            continue;
        }
        if (c == '.' && !stmt && next != '.') {
            ++i;  // nothing but a full stop
            continue;
        }
        if (!stmt) {
            stmt = Statement{};
            stmt->start = i;
        }
        if (c == '#') {
            stmt->rule = true;
            i += aggregate > 0 ? aggregate : 1;
        } else if (c == '.' && next == '.') {
            i += 2;
        } else if (c == '.' && stmt->depth > 0) {
            ++i;  // in a rule's parentheses
        } else if (c == '(' || c == ')') {
            if (c == '(' && stmt->rule) ++stmt->depth;
            if (c == ')' && stmt->depth > 0) --stmt->depth;
            ++i;
        } else if (c == '.') {
            ++i;
            if (stmt->weak) i = weightEnd(in, i);
            finish(in, *stmt, i, st, v);
            stmt.reset();
        } else if (c == ':' && (next == '-' || next == '~')) {
            stmt->rule = true;
            stmt->weak = stmt->weak || next == '~';
            i += 2;
        } else if (c == ';' || c == '|' || c == '{') {
            stmt->rule = true;
            ++i;
        } else if (c == '"') {
            i = stringEnd(in, i).value_or(i + 1);
        } else if (isLower(c) || (c == '-' && isLower(next))) {
            // Two atoms side by side, only blanks and line ends between
            // them, belong to two statements when the first is no rule.
            if (!stmt->rule && !stmt->atoms.empty()) {
                size_t gap = stmt->atoms.back().end;
                while (gap < i && isGap(in[gap])) ++gap;
                if (gap == i) {
                    finish(in, *stmt, i, st, v);
                    stmt = Statement{};
                    stmt->start = i;
                }
            }
            size_t start = i;
            i += c == '-' ? 2 : 1;
            while (i < in.size() && (isNameByte(in[i]) || in[i] == '\'')) ++i;
            std::string name = capitalised(in.substr(start, i - start));
            size_t nameEnd = i;
            while (i < in.size() && (isGap(in[i]) || in[i] == '%')) i = in[i] == '%' ? commentEnd(in, i) : i + 1;
            if (i < in.size() && in[i] == '(') {
                i = scanArgs(in, start, i + 1, name, *stmt, st);
            } else {
                stmt->atoms.push_back({name, {}, false, "", nameEnd});
            }
        } else {
            ++i;
        }
    }
    if (stmt) finish(in, *stmt, in.size(), st, v);  // the last one needs no full stop
}

// ---- writing

// Control bytes as blanks, cut after 80 bytes.
std::string shown(const std::string& first) {
    std::string text;
    for (char c : first) {
        unsigned char u = static_cast<unsigned char>(c);
        text += u < 32 || u == 127 ? ' ' : c;
    }
    if (text.size() > 80) text = text.substr(0, 80) + "...";
    return text;
}

std::vector<std::string> warningsOf(const Store& st) {
    std::vector<std::string> lines;
    if (st.compound == 1) lines.push_back("1 fact with compound arguments skipped: " + shown(st.firstCompound));
    if (st.compound > 1)
        lines.push_back(std::to_string(st.compound) + " facts with compound arguments skipped, the first: " +
                        shown(st.firstCompound));
    if (st.variables == 1)
        lines.push_back("1 fact with a variable kept, which the grounder rejects as unsafe: " + shown(st.firstVariable));
    if (st.variables > 1)
        lines.push_back(std::to_string(st.variables) +
                        " facts with variables kept, which the grounder rejects as unsafe, the first: " +
                        shown(st.firstVariable));
    if (st.rules == 1) lines.push_back("1 rule skipped: " + shown(st.firstRule));
    if (st.rules > 1) lines.push_back(std::to_string(st.rules) + " rules skipped, the first: " + shown(st.firstRule));
    if (st.includes == 1) lines.push_back("1 #include not followed, its file is not read: " + shown(st.firstInclude));
    if (st.includes > 1)
        lines.push_back(std::to_string(st.includes) +
                        " #include directives not followed, their files are not read, the first: " +
                        shown(st.firstInclude));
    if (st.open)
        lines.push_back("line " + std::to_string(st.openLine) + ": atom without a closing parenthesis skipped, " +
                        std::to_string(st.openBytes) + (st.openBytes == 1 ? " byte" : " bytes") +
                        " from its name to the end of the input");
    return lines;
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
    result.warnings = warningsOf(st);
    return result;
}
