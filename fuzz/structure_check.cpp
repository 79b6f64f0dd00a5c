// The structure checker of the factconv fuzz target. It knows the forms of
// the value lines but not the facts, so it checks what holds for any input:
// the section layout, which declared symbol may own which line, and the
// order of the tuples inside set and map lines.
#include "structure_check.h"

#include <vector>

namespace {

using Tuple = std::vector<std::string_view>;

// One value line, with the section it stands in.
struct Entry {
    bool partial;  // inside "Partial:" ... " { }" "Data:"
    std::string_view line;
};

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The value lines, or "" in fault when the headers break the section rules.
std::vector<Entry> readSections(std::string_view text, std::string& fault) {
    std::vector<Entry> entries;
    if (text.empty() || text.back() != '\n') {
        fault = "the text does not end with a line feed";
        return entries;
    }
    std::vector<std::string_view> lines = splitLines(text);
    if (lines[0] != "Data:") fault = "the first line is not Data:";
    for (size_t i = 1; i < lines.size() && fault.empty(); ++i) {
        std::string_view line = lines[i];
        if (line == "Partial:") {
            if (i + 3 >= lines.size()) {
                fault = "Partial: without its value line, \" { }\" and Data:";
                break;
            }
            std::string_view value = lines[i + 1];
            if (value == "Partial:" || value == "Data:" || value == " { }") fault = "Partial: without a value line";
            else if (lines[i + 2] != " { }") fault = "a partial value line not followed by \" { }\"";
            else if (lines[i + 3] != "Data:") fault = "\" { }\" not followed by Data:";
            else entries.push_back({true, value});
            i += 3;
        } else if (line == "Data:" || line == " { }") {
            fault = "a header out of place: " + std::string(line);
        } else {
            entries.push_back({false, line});
        }
    }
    return entries;
}

bool isNameByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isDigits(std::string_view text) {
    if (text.empty()) return false;
    for (unsigned char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// An element the scanner can produce: a run of name bytes, or digits ".." digits.
bool isElement(std::string_view text) {
    if (size_t dots = text.find(".."); dots != std::string_view::npos)
        return isDigits(text.substr(0, dots)) && isDigits(text.substr(dots + 2));
    if (text.empty()) return false;
    for (unsigned char c : text) {
        if (!isNameByte(c)) return false;
    }
    return true;
}

// Byte strings compared as unsigned bytes, a prefix first.
int compareText(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compareTuple(const Tuple& a, const Tuple& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (int c = compareText(a[i], b[i]); c != 0) return c;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::vector<std::string_view> splitAt(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + separator.size());
    }
}

// Elements joined by ","; the empty text is the tuple without elements.
Tuple elementsOf(std::string_view text) {
    if (text.empty()) return {};
    std::vector<std::string_view> parts = splitAt(text, ",");
    return Tuple(parts.begin(), parts.end());
}

std::string checkTuples(const std::vector<Tuple>& tuples, bool elementsChecked) {
    for (size_t k = 0; k < tuples.size(); ++k) {
        if (elementsChecked) {
            for (std::string_view element : tuples[k]) {
                if (!isElement(element)) return "not an element: \"" + std::string(element) + "\"";
            }
        }
        if (k > 0 && compareTuple(tuples[k - 1], tuples[k]) >= 0)
            return "tuples not strictly ascending at tuple " + std::to_string(k);
    }
    return "";
}

// "{" tuples joined by "; " "}"; elementsChecked is off where the line may be
// a range, whose bounds are declaration text.
std::string checkSetForm(std::string_view value, bool elementsChecked) {
    if (value.size() < 2 || value.front() != '{' || value.back() != '}') return "not a set";
    std::vector<Tuple> tuples;
    for (std::string_view t : splitAt(value.substr(1, value.size() - 2), "; ")) tuples.push_back(elementsOf(t));
    return checkTuples(tuples, elementsChecked);
}

// "{" then per tuple: elements but the last joined by ",", "->", the last, ";"; then "}".
std::string checkMapForm(std::string_view value) {
    if (value.size() < 3 || value.front() != '{' || value.substr(value.size() - 2) != ";}")
        return "not a map";
    std::vector<std::string_view> items = splitAt(value.substr(1, value.size() - 3), ";");
    std::vector<Tuple> tuples;
    for (std::string_view item : items) {
        size_t arrow = item.rfind("->");
        if (arrow == std::string_view::npos) return "a map entry without \"->\"";
        Tuple t = elementsOf(item.substr(0, arrow));
        std::string_view last = item.substr(arrow + 2);
        // A tuple of one element is written "->A", the empty tuple "->".
        if (!last.empty()) t.push_back(last);
        if (arrow > 0 && last.empty()) return "a map entry with elements but no last one";
        tuples.push_back(std::move(t));
    }
    return checkTuples(tuples, true);
}

// The value after "Name = " for a symbol with or without the function flag.
std::string checkValue(std::string_view value, bool func, bool mayBeRange) {
    if (value == "{ }") return "";
    if (!func) return checkSetForm(value, !mayBeRange);
    if (value.find("->") != std::string_view::npos) return checkMapForm(value);
    if (!value.empty() && value.front() == '{') {
        if (mayBeRange && value.back() == '}' && value.find("..") != std::string_view::npos) return "";
        return "a function value that is neither a map nor a range";
    }
    return isElement(value) ? "" : "a constant that is no element: " + std::string(value);
}

}  // namespace

std::string checkStructure(std::string_view text, const Declarations& decl) {
    std::string fault;
    std::vector<Entry> entries = readSections(text, fault);
    if (!fault.empty()) return fault;
    size_t e = 0;
    for (size_t i = 0; i < decl.symbols.size(); ++i) {
        std::string head = decl.symbols[i] + " = ";
        bool named = e < entries.size() && entries[e].line.substr(0, head.size()) == head;
        std::string_view value = named ? entries[e].line.substr(head.size()) : std::string_view();
        bool hasRange = decl.ranges.count(decl.symbols[i]) > 0;
        // A partial symbol writes a partial section when it has tuples, a
        // plain range line when it has a range instead, else nothing; an
        // empty-form line of its name belongs to a later declaration.
        if (decl.ispartial[i] && (!named || (!entries[e].partial && value == "{ }"))) continue;
        if (!named) return "no value line for " + decl.symbols[i] + " (declaration " + std::to_string(i) + ")";
        if (entries[e].partial && !decl.ispartial[i]) return decl.symbols[i] + " is not partial";
        if (entries[e].partial && value == "{ }") return "a partial section around the empty form";
        bool mayBeRange = hasRange && !entries[e].partial;
        if (decl.ispartial[i] && !entries[e].partial && value.find("..") == std::string_view::npos)
            return "a partial symbol with tuples outside a Partial: section: " + std::string(entries[e].line);
        if (std::string f = checkValue(value, decl.isfunc[i], mayBeRange); !f.empty())
            return f + " in line \"" + std::string(entries[e].line) + "\"";
        ++e;
    }
    if (e < entries.size()) return "a value line of no declaration: " + std::string(entries[e].line);
    return "";
}
