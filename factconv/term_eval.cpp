// Term evaluation: a recursive-descent reading of one argument or one
// constant's value, computed as the grounder computes it (32-bit integers
// that wrap, division toward zero, its precedence of operators).
#include "term_eval.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace {

// What a term evaluates to. Symbols keep their printed text ("a", "-a");
// strings, #inf and #sup keep theirs too but take no operator.
enum class Kind { number, symbol, other, compound, undefined };

struct Value {
    Kind kind = Kind::undefined;
    int32_t number = 0;
    std::string text;  // for symbol and other
};

Value numberValue(uint32_t bits) { return {Kind::number, static_cast<int32_t>(bits), {}}; }
Value undefinedValue() { return {}; }

// Deeper nesting than this is not evaluated (the fact is dropped): the
// parser recurses once per level, and a hostile input must not exhaust
// the stack (a sanitizer's frames are several times larger).
constexpr int kMaxDepth = 200;

struct Resolution;

struct Parser {
    std::string_view text;
    size_t at = 0;
    const Constants* constants = nullptr;  // names resolved already
    Resolution* resolution = nullptr;      // or names resolved on demand
    int depth = 0;
    bool malformed = false;
    // Whether anything but a plain term was read: an operator, blanks,
    // parentheses, a constant. A text with none stands as it is.
    bool changed = false;
    size_t termStart = 0;  // where the term being read begins: a plain sign may stand there
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isWordByte(char c) { return isDigit(c) || isLower(c) || isUpper(c) || c == '_' || c == '\''; }

// Blanks, line ends and comments between tokens, as the grounder skips them.
void skipBlanks(Parser& p) {
    while (p.at < p.text.size()) {
        char c = p.text[p.at];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++p.at;
        } else if (c == '%') {
            bool block = p.text.substr(p.at, 2) == "%*";
            size_t end = block ? p.text.find("*%", p.at + 2) : p.text.find('\n', p.at);
            p.at = end == std::string_view::npos ? p.text.size() : end + (block ? 2 : 1);
        } else {
            return;
        }
        p.changed = true;
    }
}

// Takes token (after blanks) when it comes next.
bool accept(Parser& p, std::string_view token) {
    skipBlanks(p);
    if (p.text.substr(p.at, token.size()) != token) return false;
    p.at += token.size();
    return true;
}

char peek(Parser& p) {
    skipBlanks(p);
    return p.at < p.text.size() ? p.text[p.at] : '\0';
}

Value fail(Parser& p) {
    p.malformed = true;
    return undefinedValue();
}

uint32_t bitsOf(const Value& v) { return static_cast<uint32_t>(v.number); }

std::string valueText(const Value& v) {
    if (v.kind == Kind::number) return std::to_string(v.number);
    return v.text;
}

Value parseTerm(Parser& p);
Value lookupName(Parser& p, std::string_view name);

// The value of a digit of a number in base, or kNoDigit when c is none. The
// grounder reads the capitals B to F of hexadecimal numbers as if they were
// small letters less 'a' - 'A' (0xB is -21, 0xFF is -289), A alone right:
// its values are followed, the wrap-around of the sum takes the rest.
constexpr int kNoDigit = 99;
int digitValue(char c, uint32_t base) {
    int value = isDigit(c) ? c - '0' : kNoDigit;
    if (base == 16 && c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') value = c == 'A' ? 10 : c - 'a' + 10;
    return value < static_cast<int>(base) ? value : kNoDigit;
}

// number := "0" | [1-9][0-9]* | "0x" hex+ | "0o" octal+ | "0b" binary+
// Wraps to 32 bits as the grounder's reading does. A word byte right after
// the digits ("007", "12a") is no term.
Value parseNumber(Parser& p) {
    std::string_view t = p.text;
    uint32_t base = 10;
    if (t[p.at] == '0' && p.at + 1 < t.size()) {
        char kind = t[p.at + 1];
        base = kind == 'x' ? 16 : kind == 'o' ? 8 : kind == 'b' ? 2 : 10;
    }
    size_t start = p.at + (base == 10 ? 0 : 2);
    size_t i = start;
    uint32_t value = 0;
    for (; i < t.size(); ++i) {
        int digit = digitValue(t[i], base);
        if (digit == kNoDigit) break;
        value = value * base + static_cast<uint32_t>(digit);
        if (base == 10 && t[start] == '0') {  // "0" stands alone
            ++i;
            break;
        }
    }
    if (i == start || (i < t.size() && isWordByte(t[i]))) return fail(p);
    p.at = i;
    return numberValue(value);
}

// string := '"' (any byte but '"' or '\', or '\' and any byte)* '"'
Value parseString(Parser& p) {
    size_t i = p.at + 1;
    for (; i < p.text.size() && p.text[i] != '"'; ++i) {
        if (p.text[i] == '\n') return fail(p);
        if (p.text[i] == '\\') ++i;
    }
    if (i >= p.text.size()) return fail(p);
    Value v{Kind::other, 0, std::string(p.text.substr(p.at, i + 1 - p.at))};
    p.at = i + 1;
    return v;
}

// arguments := "(" any bytes with balanced parentheses, strings whole ")"
// The value of a function term or tuple does not matter: the fact that
// holds one is dropped as compound, so its inside is only skipped.
Value skipCompound(Parser& p) {
    p.changed = true;
    int open = 0;
    for (size_t i = p.at; i < p.text.size(); ++i) {
        char c = p.text[i];
        if (c == '"') {
            Parser inner = p;
            inner.at = i;
            parseString(inner);
            if (inner.malformed) return fail(p);
            i = inner.at - 1;
        } else if (c == '(') {
            ++open;
        } else if (c == ')' && --open == 0) {
            p.at = i + 1;
            return {Kind::compound, 0, {}};
        }
    }
    return fail(p);
}

// name := "_"* [a-z] [A-Za-z0-9_']* [ arguments ]
// variable := "_"* [A-Z] [A-Za-z0-9_']* | "_"
Value parseName(Parser& p) {
    size_t start = p.at, i = p.at;
    while (i < p.text.size() && p.text[i] == '_') ++i;
    bool identifier = i < p.text.size() && isLower(p.text[i]);
    while (i < p.text.size() && isWordByte(p.text[i])) ++i;
    std::string_view name = p.text.substr(start, i - start);
    p.at = i;
    // A variable: the grounder refuses the fact as unsafe.
    if (!identifier) return undefinedValue();
    if (peek(p) == '(') return skipCompound(p);
    return lookupName(p, name);
}

// parenthesised := "(" ")" | "(" term ")" | "(" term "," [ term { "," term } ] ")"
Value parseParenthesised(Parser& p) {
    size_t open = p.at;
    ++p.at;
    p.changed = true;
    if (peek(p) == ')') {
        p.at = open;
        return skipCompound(p);
    }
    Value inner = parseTerm(p);
    if (accept(p, ")")) return inner;
    if (peek(p) == ',') {
        p.at = open;
        return skipCompound(p);
    }
    return fail(p);
}

// absolute := "|" term "|"
Value parseAbsolute(Parser& p) {
    ++p.at;
    p.changed = true;
    Value v = parseTerm(p);
    if (!accept(p, "|")) return fail(p);
    if (v.kind != Kind::number) return undefinedValue();
    return numberValue(v.number < 0 ? 0u - bitsOf(v) : bitsOf(v));
}

// primary := number | name | string | "#inf" | "#sup" | parenthesised | absolute
Value parsePrimary(Parser& p) {
    char c = peek(p);
    if (++p.depth > kMaxDepth) return fail(p);
    Value v;
    if (isDigit(c)) {
        v = parseNumber(p);
    } else if (isLower(c) || isUpper(c) || c == '_') {
        v = parseName(p);
    } else if (c == '"') {
        v = parseString(p);
    } else if (c == '(') {
        v = parseParenthesised(p);
    } else if (c == '|') {
        v = parseAbsolute(p);
    } else if (accept(p, "#inf") || accept(p, "#sup")) {
        if (p.at < p.text.size() && isWordByte(p.text[p.at])) return fail(p);
        v = {Kind::other, 0, std::string(p.text.substr(p.at - 4, 4))};
    } else {
        return fail(p);
    }
    --p.depth;
    return v;
}

// The grounder's minus of a value: a number negated with wrap-around, a
// symbol's sign toggled, a compound term stays compound.
Value negated(const Value& v) {
    switch (v.kind) {
        case Kind::number: return numberValue(0u - bitsOf(v));
        case Kind::symbol: return {Kind::symbol, 0, v.text[0] == '-' ? v.text.substr(1) : "-" + v.text};
        case Kind::compound: return v;
        default: return undefinedValue();
    }
}

// unary := { "-" | "~" } primary
// The signs are gathered in a loop, so that a long run of them does not
// recurse. Only a "-" that opens the text right before a word or a number
// belongs to a plain term ("-3", "-a").
Value parseUnary(Parser& p) {
    std::string signs;
    for (char c = peek(p); c == '-' || c == '~'; c = peek(p)) {
        bool plain = p.at == p.termStart && c == '-' && (p.at + 1 == p.text.size() || isWordByte(p.text[p.at + 1]));
        p.changed = p.changed || !plain;
        signs += c;
        ++p.at;
    }
    Value v = parsePrimary(p);
    for (size_t k = signs.size(); k-- > 0;) {
        if (signs[k] == '-') {
            v = negated(v);
        } else {
            v = v.kind == Kind::number ? numberValue(~bitsOf(v)) : undefinedValue();
        }
    }
    return v;
}

// base ** exponent in 32 bits: a negative exponent gives 0, and 0 for a
// base of 0 (the grounder's "operation undefined").
Value power(const Value& base, const Value& exponent) {
    if (exponent.number < 0) return base.number == 0 ? undefinedValue() : numberValue(0);
    uint32_t result = 1, square = bitsOf(base);
    for (uint32_t e = bitsOf(exponent); e != 0; e >>= 1) {
        if (e & 1) result *= square;
        square *= square;
    }
    return numberValue(result);
}

// power := unary [ "**" power ]      (right-associative)
// Folded from the right in a loop rather than by recursion.
Value parsePower(Parser& p) {
    std::vector<Value> operands{parseUnary(p)};
    while (accept(p, "**")) {
        p.changed = true;
        operands.push_back(parseUnary(p));
    }
    Value v = operands.back();
    for (size_t k = operands.size() - 1; k-- > 0;) {
        const Value& base = operands[k];
        if (base.kind != Kind::number || v.kind != Kind::number) return undefinedValue();
        v = power(base, v);
    }
    return v;
}

// One of the binary operators below power, on two numbers.
Value apply(char op, const Value& a, const Value& b) {
    if (a.kind != Kind::number || b.kind != Kind::number) return undefinedValue();
    uint32_t x = bitsOf(a), y = bitsOf(b);
    switch (op) {
        case '+': return numberValue(x + y);
        case '-': return numberValue(x - y);
        case '*': return numberValue(x * y);
        case '&': return numberValue(x & y);
        case '?': return numberValue(x | y);
        case '^': return numberValue(x ^ y);
        default: break;
    }
    // The grounder's "operation undefined" for a zero divisor; it dies on
    // the one quotient that does not fit (INT32_MIN by -1), so no value is
    // there to follow and the fact is dropped too.
    if (b.number == 0 || (a.number == INT32_MIN && b.number == -1)) return undefinedValue();
    return numberValue(static_cast<uint32_t>(op == '/' ? a.number / b.number : a.number % b.number));
}

// A left-associative level: next { op next }, op one of ops.
Value parseLeft(Parser& p, std::string_view ops, Value (*next)(Parser&)) {
    Value v = next(p);
    for (;;) {
        char c = peek(p);
        if (c == '\0' || ops.find(c) == std::string_view::npos) return v;
        if (c == '*' && p.text.substr(p.at, 2) == "**") return v;
        ++p.at;
        p.changed = true;
        Value right = next(p);
        v = apply(c, v, right);
    }
}

// product := power { ("*" | "/" | "\") power }
Value parseProduct(Parser& p) { return parseLeft(p, "*/\\", parsePower); }
// sum := product { ("+" | "-") product }
Value parseSum(Parser& p) { return parseLeft(p, "+-", parseProduct); }
// and := sum { "&" sum }
Value parseAnd(Parser& p) { return parseLeft(p, "&", parseSum); }
// or := and { "?" and }
Value parseOr(Parser& p) { return parseLeft(p, "?", parseAnd); }
// term := or { "^" or }
Value parseTerm(Parser& p) { return parseLeft(p, "^", parseOr); }

// ---- constants

// A value's text read back: the texts of resolved constants are terms
// themselves, and "" stands for a value that is undefined.
Value valueOfText(std::string_view text) {
    if (text.empty()) return undefinedValue();
    Parser p;
    p.text = text;
    Value v = parseTerm(p);
    if (p.malformed || p.at != text.size()) return undefinedValue();
    return v;
}

// The definitions of one input while they are resolved: a name's value is
// computed when first asked for, and a name asked for while its own value
// is being computed stands for itself, as the grounder reads "#const a=a.".
struct Resolution {
    std::map<std::string, std::string, std::less<>> definitions;  // first ones only
    std::map<std::string, std::string, std::less<>> values;
    std::vector<std::string_view> inProgress;
};

std::string resolve(Resolution& r, std::string_view name);

Value lookupName(Parser& p, std::string_view name) {
    Value symbol{Kind::symbol, 0, std::string(name)};
    if (p.resolution == nullptr && p.constants == nullptr) return symbol;
    if (p.resolution != nullptr) {
        if (!p.resolution->definitions.contains(name)) return symbol;
        p.changed = true;
        return valueOfText(resolve(*p.resolution, name));
    }
    const auto& values = p.constants->values;
    auto found = std::lower_bound(values.begin(), values.end(), name,
                                  [](const auto& entry, std::string_view key) { return entry.first < key; });
    if (found == values.end() || found->first != name) return symbol;
    p.changed = true;
    return valueOfText(found->second);
}

// The printed text of a constant's value: a compound term keeps its text
// (only its being compound matters), an undefined one is "".
std::string textOf(const Value& v, std::string_view written) {
    switch (v.kind) {
        case Kind::number:
        case Kind::symbol:
        case Kind::other: return valueText(v);
        case Kind::compound: {
            size_t first = written.find_first_not_of(" \t\r\n");
            size_t last = written.find_last_not_of(" \t\r\n");
            return std::string(written.substr(first, last + 1 - first));
        }
        default: return "";
    }
}

std::string resolve(Resolution& r, std::string_view name) {
    if (auto done = r.values.find(name); done != r.values.end()) return done->second;
    if (std::find(r.inProgress.begin(), r.inProgress.end(), name) != r.inProgress.end())
        return std::string(name);
    // A chain of definitions deeper than the parser's nesting is dropped
    // alike: each link recurses.
    if (r.inProgress.size() >= static_cast<size_t>(kMaxDepth)) return "";
    auto definition = r.definitions.find(name);
    r.inProgress.push_back(definition->first);
    Parser p;
    p.text = definition->second;
    p.resolution = &r;
    Value v = parseTerm(p);
    skipBlanks(p);
    if (p.malformed || p.at != p.text.size()) v = undefinedValue();
    r.inProgress.pop_back();
    std::string text = textOf(v, definition->second);
    r.values.emplace(definition->first, text);
    return text;
}

// Bytes that only arithmetic, blanks between tokens or a nested term bring
// into an argument text.
constexpr std::array<bool, 256> kArithmeticByte = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : std::string_view("+*/\\|()&?^~% \t\r\n")) table[c] = true;
    return table;
}();

}  // namespace

Constants resolveConstants(const std::vector<ConstantDefinition>& definitions) {
    Constants constants;
    Resolution r;
    for (const ConstantDefinition& d : definitions) {
        if (!r.definitions.emplace(d.name, d.value).second) constants.duplicates.push_back(d);
    }
    // In the order of the input, so that in a cycle (which the grounder
    // refuses) the name defined first stands for itself.
    for (const ConstantDefinition& d : definitions) resolve(r, d.name);
    constants.values.assign(r.values.begin(), r.values.end());
    return constants;
}

bool hasArithmetic(std::string_view argument) {
    for (size_t i = 0; i < argument.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(argument[i]);
        if (kArithmeticByte[c]) return true;
        // A minus is the sign of a plain term at the start of the text or of
        // a range's upper bound, right before a word or a number.
        if (c != '-') continue;
        bool signPlace = i == 0 || (i >= 2 && argument.substr(i - 2, 2) == "..");
        if (!signPlace || (i + 1 < argument.size() && !isWordByte(argument[i + 1]))) return true;
    }
    return false;
}

EvaluatedTerm evaluateArgument(std::string_view argument, const Constants& constants) {
    Parser p;
    p.text = argument;
    p.constants = &constants;
    Value low = parseTerm(p);
    std::optional<Value> high;
    if (accept(p, "..")) {
        p.termStart = p.at;
        high = parseTerm(p);
    }
    skipBlanks(p);
    if (p.at != argument.size()) p.malformed = true;
    // A text that the grounder would read as a plain term, or that it
    // could not read at all, without operators or constants: it stands as
    // the scanner read it, as it did before terms were evaluated.
    if (!p.changed && !(p.malformed && hasArithmetic(argument))) return {};
    if (p.malformed) return {TermResult::undefined, {}, false};
    if (high) {
        if (low.kind != Kind::number || high->kind != Kind::number) return {TermResult::undefined, {}};
        return {TermResult::replaced, valueText(low) + ".." + valueText(*high)};
    }
    if (low.kind == Kind::compound) return {TermResult::compound, {}};
    if (low.kind == Kind::undefined) return {TermResult::undefined, {}};
    std::string text = valueText(low);
    if (text == argument) return {};
    return {TermResult::replaced, std::move(text)};
}
