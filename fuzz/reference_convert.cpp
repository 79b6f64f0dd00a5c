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
    size_t rules = 0;           // statements dropped for not being facts
    std::string firstRule;      // the first of them as written
    bool open = false;          // an atom or directive was open at the end
    size_t openLine = 0, openBytes = 0;
    size_t variables = 0;       // facts kept that hold a variable
    std::string firstVariable;  // the first of them as written
    size_t includes = 0;        // "#include" directives, not followed
    std::string firstInclude;   // the first of them as written
    // Every "#const NAME=TERM." in the order of the input, with its line.
    std::vector<std::pair<std::string, std::pair<std::string, size_t>>> definitions;
    std::vector<std::pair<size_t, std::string>> duplicates;  // later definitions: line, name
};

// One atom of a statement, or one alternative of a pool.
struct Atom {
    std::string name;
    Tuple args;
    bool compound = false;
    bool variable = false;  // one of its arguments is a variable
    std::string text;  // the whole atom as written, for the warning
    size_t end = 0;    // where it ends in the input
};

struct Statement {
    size_t start = 0;
    bool rule = false, weak = false;
    int depth = 0;  // parentheses of a rule open outside its atoms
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
    // A zero byte between two bytes of a word is a byte of it; one before a
    // comma or another zero byte ends it, as the binary inputs of the
    // end-to-end cases have always read ("a\0,b" is A and B).
    auto wordByte = [&](size_t k) { return k < in.size() && (isNameByte(in[k]) || in[k] == '\''); };
    while (wordByte(i) || (i < in.size() && in[i] == '\0' && wordByte(i + 1))) ++i;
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
        // A weight without its ']' ends at the next full stop.
        if (in[i] == '.' && in.substr(i, 2) != "..") return i + 1;
        if (in[i] == '.') ++i;
        if (in[i] == '"') {
            if (auto end = stringEnd(in, i)) i = *end - 1;
        }
    }
    return i;
}

// ---- terms: constants and arithmetic, as the grounder computes them

// One token of a term. Blanks, line ends and comments between tokens are
// dropped, but a token notes whether any stood before it.
struct Token {
    enum Kind { numeral, word, var, literal, oper, stop, bad } kind = bad;
    std::string text;   // as written; for number the value below
    uint32_t value = 0;  // a number's, wrapped to 32 bits
    bool gapBefore = false;
};

// The value of a hexadecimal digit as the grounder reads it: capitals but
// A count as small letters less 32 (0xB is -21).
uint32_t hexDigit(char c) {
    if (isDigit(c)) return static_cast<uint32_t>(c - '0');
    if (c == 'A') return 10;
    return static_cast<uint32_t>(c - 'a' + 10);
}

bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isWordByte(char c) { return isNameByte(c) || c == '\''; }

std::vector<Token> tokens(std::string_view in) {
    std::vector<Token> list;
    size_t i = 0;
    bool gap = false;
    while (true) {
        while (i < in.size() && (isGap(in[i]) || in[i] == '%')) {
            i = in[i] == '%' ? commentEnd(in, i) : i + 1;
            gap = true;
        }
        Token t;
        t.gapBefore = gap;
        gap = false;
        if (i >= in.size()) {
            t.kind = Token::stop;
            list.push_back(t);
            return list;
        }
        size_t start = i;
        char c = in[i];
        if (isDigit(c)) {
            t.kind = Token::numeral;
            char prefix = i + 1 < in.size() && c == '0' ? in[i + 1] : ' ';
            uint32_t base = prefix == 'x' ? 16 : prefix == 'o' ? 8 : prefix == 'b' ? 2 : 10;
            if (base != 10) i += 2;
            size_t digits = i;
            while (i < in.size() && (base == 16 ? isHex(in[i]) : isDigit(in[i]) && uint32_t(in[i] - '0') < base)) {
                t.value = t.value * base + (base == 16 ? hexDigit(in[i]) : uint32_t(in[i] - '0'));
                ++i;
                if (base == 10 && in[start] == '0') break;
            }
            if (i == digits || (i < in.size() && isWordByte(in[i]))) t.kind = Token::bad;
        } else if (isNameByte(c)) {
            while (i < in.size() && in[i] == '_') ++i;
            t.kind = i < in.size() && isLower(in[i]) ? Token::word : Token::var;
            while (i < in.size() && isWordByte(in[i])) ++i;
        } else if (c == '"') {
            auto end = stringEnd(in, i);
            t.kind = end ? Token::literal : Token::bad;
            i = end.value_or(in.size());
        } else if (in.substr(i, 4) == "#inf" || in.substr(i, 4) == "#sup") {
            i += 4;
            t.kind = i < in.size() && isWordByte(in[i]) ? Token::bad : Token::literal;
        } else if (in.substr(i, 2) == "**" || in.substr(i, 2) == "..") {
            t.kind = Token::oper;
            i += 2;
        } else if (std::string_view("+-*/\\|(),").find(c) != std::string_view::npos) {
            t.kind = Token::oper;
            ++i;
        } else if (std::string_view("&?^~").find(c) != std::string_view::npos) {
            // The grounder's bit operators are no arithmetic to the
            // converter: such a piece is read by the rules of words.
            t.kind = Token::bad;
            ++i;
        } else {
            ++i;
        }
        t.text = std::string(in.substr(start, i - start));
        list.push_back(t);
        if (t.kind == Token::bad) {  // the reading ends there
            list.push_back(Token{Token::stop, "", 0, false});
            return list;
        }
    }
}

// A value: a number, a symbol ("a", "-a"), another plain term (a string,
// #inf, #sup), a compound term, or none (the grounder's "undefined").
struct Term {
    enum Kind { integer, symbol, plain, compound, none } kind = none;
    int32_t number = 0;
    std::string text;
};

Term num(uint32_t v) { return {Term::integer, static_cast<int32_t>(v), ""}; }

struct Constant {
    std::string value;  // as written
    size_t line = 0;
    int state = 0;  // 0 not yet, 1 being resolved, 2 resolved
    Term term;
};
using ConstantMap = std::map<std::string, Constant>;

Term termOf(std::string_view text, ConstantMap& constants);

// The reading of a token list by precedence climbing: the binary operators
// with their levels (higher binds tighter), "**" the one to the right.
struct TermReader {
    std::vector<Token> list;
    size_t at = 0;
    ConstantMap* constants = nullptr;
    bool failed = false;
    int depth = 0;

    const Token& peek() const { return list[at]; }
    bool isOp(std::string_view op) const { return list[at].kind == Token::oper && list[at].text == op; }

    static int level(const Token& t) {
        if (t.kind != Token::oper) return 0;
        const std::pair<std::string_view, int> levels[] = {{"^", 1}, {"?", 2}, {"&", 3}, {"+", 4}, {"-", 4},
                                                           {"*", 5}, {"/", 5}, {"\\", 5}, {"**", 6}};
        for (auto [op, l] : levels) {
            if (t.text == op) return l;
        }
        return 0;
    }

    Term binary(int minLevel) {
        Term left = unary();
        while (!failed && level(peek()) >= minLevel) {
            std::string op = peek().text;
            int l = level(peek());
            ++at;
            Term right = binary(op == "**" ? l : l + 1);
            left = apply(op, left, right);
        }
        return left;
    }

    static Term apply(const std::string& op, const Term& a, const Term& b) {
        if (a.kind != Term::integer || b.kind != Term::integer) return {};
        int64_t x = a.number, y = b.number;
        uint32_t ux = static_cast<uint32_t>(a.number), uy = static_cast<uint32_t>(b.number);
        if (op == "+") return num(ux + uy);
        if (op == "-") return num(ux - uy);
        if (op == "*") return num(ux * uy);
        if (op == "&") return num(ux & uy);
        if (op == "?") return num(ux | uy);
        if (op == "^") return num(ux ^ uy);
        if (op == "**") {
            if (y < 0) return x == 0 ? Term{} : num(0);
            uint32_t r = 1, square = ux;
            for (uint32_t e = uy; e > 0; e /= 2) {
                if (e % 2 == 1) r *= square;
                square *= square;
            }
            return num(r);
        }
        // Division by zero is undefined; INT32_MIN / -1 stops the grounder,
        // so it is taken as undefined too.
        if (y == 0 || (x == INT32_MIN && y == -1)) return {};
        return num(static_cast<uint32_t>(op == "/" ? x / y : x % y));
    }

    Term unary() {
        if (isOp("-") || isOp("~")) {
            bool minus = isOp("-");
            ++at;
            Term t = unary();
            if (minus && t.kind == Term::integer) return num(0u - static_cast<uint32_t>(t.number));
            if (minus && t.kind == Term::symbol)
                return {Term::symbol, 0, t.text[0] == '-' ? t.text.substr(1) : "-" + t.text};
            if (minus && t.kind == Term::compound) return t;
            if (!minus && t.kind == Term::integer) return num(~static_cast<uint32_t>(t.number));
            return {};
        }
        return primary();
    }

    Term primary() {
        if (++depth > 200) {
            failed = true;
            return {};
        }
        Term t = primaryInner();
        --depth;
        return t;
    }

    Term primaryInner() {
        Token tok = peek();
        if (tok.kind == Token::stop) {
            failed = true;
            return {};
        }
        size_t open = at++;
        if (tok.kind == Token::numeral) return num(tok.value);
        if (tok.kind == Token::literal) return {Term::plain, 0, tok.text};
        if (tok.kind == Token::var) return {};
        if (tok.kind == Token::word) {
            if (isOp("(")) {  // a function term: compound whatever it holds
                if (!skipGroup()) failed = true;
                return {Term::compound, 0, ""};
            }
            return nameValue(tok.text);
        }
        if (tok.text == "|") {
            Term inner = binary(1);
            if (!isOp("|")) {
                failed = true;
                return {};
            }
            ++at;
            if (inner.kind != Term::integer) return {};
            return num(inner.number < 0 ? 0u - static_cast<uint32_t>(inner.number) : uint32_t(inner.number));
        }
        if (tok.text == "(") {
            if (isOp(")")) {
                ++at;
                return {Term::compound, 0, ""};
            }
            Term inner = binary(1);
            if (isOp(")")) {
                ++at;
                return inner;
            }
            if (isOp(",")) {
                at = open;
                if (!skipGroup()) failed = true;
                return {Term::compound, 0, ""};
            }
        }
        failed = true;
        return {};
    }

    // From a "(" to its ")", any tokens; false when it stays open.
    bool skipGroup() {
        int open = 0;
        for (; peek().kind != Token::stop; ++at) {
            if (isOp("(")) ++open;
            if (isOp(")") && --open == 0) {
                ++at;
                return true;
            }
        }
        return false;
    }

    Term nameValue(const std::string& name) {
        Term symbol{Term::symbol, 0, name};
        if (constants == nullptr) return symbol;
        auto found = constants->find(name);
        if (found == constants->end()) return symbol;
        Constant& c = found->second;
        if (c.state == 1) return symbol;  // its own definition, or a cycle
        if (c.state == 0) {
            c.state = 1;
            c.term = termOf(c.value, *constants);
            c.state = 2;
        }
        return c.term;
    }
};

// The value of a whole term: a text with something left over, or that no
// term reads, is undefined.
Term termOf(std::string_view text, ConstantMap& constants) {
    TermReader r{tokens(text), 0, &constants};
    Term t = r.binary(1);
    if (r.failed || r.peek().kind != Token::stop) return {};
    return t;
}

// Whether a piece of an argument list is one term that the grounder has to
// compute: it reads as a term (or a range of two), and it is not plain. A
// plain piece, read by the rules of words as before, is a signed word,
// number, string, #inf or #sup, or two such around "..", with no blank
// inside and no constant's name.
bool isArithmetic(std::string_view piece, const ConstantMap& constants) {
    std::vector<Token> list = tokens(piece);
    if (list.size() >= 2 && list[list.size() - 2].kind == Token::bad) return false;
    bool gaps = false, plain = true;
    size_t k = 0;
    auto plainOperand = [&] {
        if (list[k].kind == Token::oper && list[k].text == "-") ++k;
        if (list[k].kind == Token::oper || list[k].kind == Token::stop) return false;
        if (list[k].kind == Token::word && constants.contains(list[k].text)) return false;
        ++k;
        return true;
    };
    for (size_t j = 1; j + 1 < list.size(); ++j) gaps = gaps || list[j].gapBefore;
    plain = !gaps && plainOperand();
    if (plain && list[k].kind == Token::oper && list[k].text == "..") {
        ++k;
        plain = plainOperand();
    }
    if (plain && list[k].kind == Token::stop) return false;
    TermReader r{list, 0, nullptr};
    r.binary(1);
    if (r.isOp("..")) {
        ++r.at;
        r.binary(1);
    }
    return !r.failed && r.peek().kind == Token::stop;
}


// The text an argument takes: a number in decimal, a symbol with a capital
// first letter, a string, #inf or #sup; nullopt for a compound or undefined
// value, which drops the fact as compound.
std::optional<std::string> argumentText(const Term& t) {
    switch (t.kind) {
        case Term::integer: return std::to_string(t.number);
        case Term::symbol: return capitalised(t.text);
        case Term::plain: return t.text;
        default: return std::nullopt;
    }
}

// The value of an arithmetic piece: a term, or a range of two numbers.
std::optional<std::string> evaluatePiece(std::string_view piece, ConstantMap& constants) {
    std::vector<Token> list = tokens(piece);
    TermReader r{list, 0, &constants};
    Term low = r.binary(1);
    if (!r.isOp("..")) return r.failed ? std::nullopt : argumentText(low);
    ++r.at;
    Term high = r.binary(1);
    if (r.failed || low.kind != Term::integer || high.kind != Term::integer) return std::nullopt;
    return std::to_string(low.number) + ".." + std::to_string(high.number);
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

// The end of the piece of an argument list that starts at `at`: the next
// ',', ';' or ')' outside nested parentheses, strings and comments; npos
// when the input ends first.
size_t pieceEnd(std::string_view in, size_t at) {
    int depth = 0;
    for (size_t i = at; i < in.size();) {
        char c = in[i];
        if (depth == 0 && (c == ',' || c == ';' || c == ')')) return i;
        if (c == '"') {
            i = stringEnd(in, i).value_or(i + 1);
            continue;
        }
        if (c == '%') {
            i = commentEnd(in, i);
            continue;
        }
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        ++i;
    }
    return std::string_view::npos;
}

// A word read by the rules of words: a constant's name takes its value
// (negated after a '-'), a variable marks the atom.
void addWord(Atom& atom, std::string_view word, ConstantMap& constants) {
    bool minus = word[0] == '-';
    std::string_view bare = word.substr(minus ? 1 : 0);
    if (constants.contains(std::string(bare))) {
        std::optional<std::string> value = evaluatePiece(word, constants);
        if (!value) atom.compound = true;
        atom.args.push_back(value.value_or(""));
        return;
    }
    // The grounder's variables: a capital after any underscores, or
    // underscores that no letter follows (an anonymous variable, "_", "__").
    size_t lead = bare.find_first_not_of('_');
    if (lead == std::string_view::npos || (bare[lead] >= 'A' && bare[lead] <= 'Z') ||
        (lead > 0 && !isWordByte(bare[lead])))
        atom.variable = true;
    atom.args.push_back(capitalised(word));
}

// Reads the argument list of the atom whose name starts at nameStart;
// `at` is just after its "(". Its alternatives join the statement once its
// ")" is read. Returns where scanning goes on. Each piece between commas
// that is one term to compute is one argument; any other is read by the
// rules of words.
size_t scanArgs(std::string_view in, size_t nameStart, size_t at, const std::string& name, Statement& stmt,
                Store& st, ConstantMap& constants) {
    std::vector<Atom> alternatives;
    Atom atom{name, {}, false, false, ""};
    int depth = 0;
    bool pieceStart = true;
    size_t i = at;
    while (i < in.size()) {
        // The converter reads the arguments of an atom beyond its first
        // 4096 as they come, without holding their text: those are read by
        // the rules of words, arithmetic or not.
        constexpr size_t kReadAsTheyCome = 4096;
        if (pieceStart && depth == 0 && atom.args.size() >= kReadAsTheyCome) pieceStart = false;
        if (pieceStart && depth == 0) {
            pieceStart = false;
            size_t end = pieceEnd(in, i);
            if (end != std::string_view::npos && isArithmetic(in.substr(i, end - i), constants)) {
                std::optional<std::string> value = evaluatePiece(in.substr(i, end - i), constants);
                if (!value) atom.compound = true;
                atom.args.push_back(value.value_or(""));
                i = end;
                continue;
            }
        }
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
        if ((c == ';' || c == ',') && depth == 0) {
            if (c == ';') {
                alternatives.push_back(atom);
                atom = Atom{name, {}, false, false, ""};
            }
            pieceStart = true;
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
            addWord(atom, in.substr(i, word - i), constants);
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

// Behind the full stop at or after `at`: a '.' that is no part of "..",
// outside strings, comments and parentheses; npos when the input ends first.
size_t fullStopEnd(std::string_view in, size_t at) {
    int depth = 0;
    for (size_t i = at; i < in.size();) {
        char c = in[i];
        if (c == '"') {
            i = stringEnd(in, i).value_or(i + 1);
        } else if (c == '%') {
            i = commentEnd(in, i);
        } else if (in.substr(i, 2) == "..") {
            i += 2;
        } else if (c == '.' && depth == 0) {
            return i + 1;
        } else {
            depth += c == '(' ? 1 : c == ')' && depth > 0 ? -1 : 0;
            ++i;
        }
    }
    return std::string_view::npos;
}

// The directive's name when the '#' at `at` begins one that runs to its
// full stop, else "".
std::string directiveAt(std::string_view in, size_t at) {
    size_t end = at + 1;
    while (end < in.size() && isNameByte(in[end])) ++end;
    std::string name(in.substr(at + 1, end - at - 1));
    for (const char* known : {"const", "show", "minimize", "maximize", "heuristic", "external", "program", "include",
                              "defined", "project", "edge", "script"}) {
        if (name == known) return name;
    }
    return "";
}

// Reads the directive at `at` and returns its end. "#script" runs through
// "#end" to the full stop after it, a "#heuristic" takes the weight after
// its full stop. "#const" notes its definition and "#include" is counted.
// One left open at the end of the input is dropped as an open atom is.
size_t directive(std::string_view in, size_t at, const std::string& name, Store& st) {
    size_t from = at + 1 + name.size();
    if (name == "script") {
        size_t code = in.find("#end", from);
        while (code != std::string_view::npos && code + 4 < in.size() && isNameByte(in[code + 4]))
            code = in.find("#end", code + 4);
        from = code == std::string_view::npos ? in.size() : code + 4;
    }
    size_t end = fullStopEnd(in, from);
    if (end == std::string_view::npos) {
        st.open = true;
        st.openLine = 1 + static_cast<size_t>(std::count(in.begin(), in.begin() + static_cast<long>(at), '\n'));
        st.openBytes = in.size() - at;
        return in.size();
    }
    if (name == "heuristic") end = weightEnd(in, end);
    if (name == "include" && st.includes++ == 0) st.firstInclude = std::string(in.substr(at, end - at));
    if (name == "const") {
        std::string_view body = in.substr(from, end - 1 - from);
        size_t equals = body.find('=');
        size_t first = body.find_first_not_of(" \t\r\n");
        size_t last = equals == std::string_view::npos ? 0 : body.find_last_not_of(" \t\r\n", equals - 1);
        if (equals != std::string_view::npos && first < equals) {
            std::string constName(body.substr(first, last + 1 - first));
            size_t line = 1 + static_cast<size_t>(std::count(in.begin(), in.begin() + static_cast<long>(at), '\n'));
            st.definitions.push_back({constName, {std::string(body.substr(equals + 1)), line}});
        }
    }
    return end;
}

// The statement from stmt.start to `end` is over: a rule is counted, the
// atoms of a fact are stored.
void finish(std::string_view in, const Statement& stmt, size_t end, Store& st, const Vocabulary& v) {
    if (stmt.rule) {
        if (st.rules++ == 0) st.firstRule = std::string(in.substr(stmt.start, end - stmt.start));
        return;
    }
    for (const Atom& a : stmt.atoms) {
        if (!a.compound) {
            store(st, v, a.name, a.args);
            if (a.variable && st.variables++ == 0) st.firstVariable = a.text.empty() ? a.name : a.text;
        } else if (st.compound++ == 0) {
            st.firstCompound = a.text;
        }
    }
}

void scan(std::string_view in, Store& st, const Vocabulary& v, ConstantMap& constants) {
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
        std::string name = c == '#' && aggregate == 0 ? directiveAt(in, i) : "";
        if (!name.empty() && !(stmt && stmt->rule)) {
            i = directive(in, i, name, st);
            continue;
        }
        if (c == '#' && aggregate == 0 && !(stmt && stmt->rule)) {  // any other: to the end of its line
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
            ++i;  // inside a rule's parentheses
        } else if ((c == '(' || c == ')') && stmt->rule) {
            stmt->depth += c == '(' ? 1 : stmt->depth > 0 ? -1 : 0;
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
            // A zero byte ends an atom's name, as any other byte outside a word.
            while (i < in.size() && (isNameByte(in[i]) || in[i] == '\'')) ++i;
            std::string atomName = capitalised(in.substr(start, i - start));
            size_t nameEnd = i;
            while (i < in.size() && (isGap(in[i]) || in[i] == '%')) i = in[i] == '%' ? commentEnd(in, i) : i + 1;
            if (i < in.size() && in[i] == '(') {
                i = scanArgs(in, start, i + 1, atomName, *stmt, st, constants);
            } else {
                stmt->atoms.push_back({atomName, {}, false, false, "", nameEnd});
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
    for (const auto& [line, name] : st.duplicates)
        lines.push_back("line " + std::to_string(line) + ": #const " + shown(name) +
                        " defined again, the first definition is kept");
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
    // A definition applies to the whole input, also before it: a first
    // reading finds them all, the second reads the facts.
    Store first;
    ConstantMap constants;
    scan(facts, first, v, constants);
    Store st;
    for (const auto& [name, definition] : first.definitions) {
        if (!constants.emplace(name, Constant{definition.first, definition.second, 0, {}}).second)
            st.duplicates.push_back({definition.second, name});
    }
    // Resolved in the order of the input: in a cycle, which the grounder
    // refuses, the name defined first stands for itself.
    for (const auto& [name, definition] : first.definitions) TermReader{{}, 0, &constants}.nameValue(name);
    scan(facts, st, v, constants);
    result.structure = write(st, v);
    result.warnings = warningsOf(st);
    return result;
}
