// Constants and arithmetic applied once the whole input is read: a
// definition may follow the facts that use it, so nothing the grounder
// computes is known before the scan ends.
#include "evaluated_facts.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "byte_class.h"
#include "fact_scanner.h"
#include "relation_store.h"
#include "term_eval.h"

namespace {

// A text as the store keeps it: its first letter capitalised, after a '-'.
std::string stored(std::string_view written) {
    std::string text(written);
    size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    if (first < text.size() && isLowerByte(text[first])) text[first] = static_cast<char>(text[first] - 32);
    return text;
}

// The stored texts of a constant's name, plain and negated, and what each
// becomes. A name whose value cannot be computed is left as it stands in
// the facts stored before its definition, and so is one that capitalises
// to a variable of the file: the store cannot tell the two apart.
std::vector<std::pair<std::string, std::string>> renamesOf(const Constants& constants,
                                                          const std::set<std::string, std::less<>>& variables) {
    std::vector<std::pair<std::string, std::string>> renames;
    for (const auto& entry : constants.values) {
        if (variables.contains(stored(entry.first))) continue;
        std::string form = entry.first;
        for (int negated = 0; negated < 2; ++negated, form.insert(0, 1, '-')) {
            EvaluatedTerm term = evaluateArgument(form, constants);
            if (term.result == TermResult::replaced) renames.emplace_back(stored(form), stored(term.text));
        }
    }
    return renames;
}

// Where the comment at `at` (on its '%') ends: "%*" to "*%", else the line.
size_t commentEnd(std::string_view text, size_t at) {
    bool block = at + 1 < text.size() && text[at + 1] == '*';
    size_t end = block ? text.find("*%", at + 2) : text.find('\n', at);
    return end == std::string_view::npos ? text.size() : end + (block ? 2 : 1);
}

// Where the string at `at` (on its '"') ends, behind its '"'; at + 1 when
// it does not end on its line.
size_t stringEnd(std::string_view text, size_t at) {
    for (size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') break;
        if (text[i] == '"') return i + 1;
        if (text[i] == '\\') ++i;
    }
    return at + 1;
}

// The end of the argument that begins at `at`: the ',', ';' or ')' at its
// top level, outside strings and comments.
size_t argumentEnd(std::string_view text, size_t at) {
    size_t depth = 0;
    for (size_t i = at; i < text.size();) {
        char c = text[i];
        if (depth == 0 && (c == ',' || c == ';' || c == ')')) return i;
        if (c == '"') {
            i = stringEnd(text, i);
            continue;
        }
        if (c == '%') {
            i = commentEnd(text, i);
            continue;
        }
        depth += c == '(';
        depth -= c == ')' && depth > 0;
        ++i;
    }
    return text.size();
}

// The end of a plain operand at `at`: an optional '-', then a string, or a
// run of bytes that no operator, blank or '.' ends. `at` when there is none
// or it names a constant.
size_t operandEnd(std::string_view arg, size_t at, const Constants& constants) {
    size_t begin = at < arg.size() && arg[at] == '-' ? at + 1 : at;
    size_t end = begin;
    if (begin < arg.size() && arg[begin] == '"') {
        end = stringEnd(arg, begin);
        return end == begin + 1 ? at : end;
    }
    while (end < arg.size() && std::string_view("+-*/\\|().,; \t\r\n").find(arg[end]) == std::string_view::npos) ++end;
    if (end == begin) return at;
    std::string_view word = arg.substr(begin, end - begin);
    for (const auto& entry : constants.values) {
        if (entry.first == word) return at;
    }
    return end;
}

// Whether an argument is plain, read by the rules of words as it always
// was: blanks around it only, and one operand or two around "..", neither
// the name of a constant ("1..x" without "#const x" is 1 and X).
bool isPlain(std::string_view arg, const Constants& constants) {
    size_t from = arg.find_first_not_of(" \t\r\n");
    if (from == std::string_view::npos) return true;
    arg = arg.substr(from, arg.find_last_not_of(" \t\r\n") + 1 - from);
    size_t end = operandEnd(arg, 0, constants);
    if (end == 0) return false;
    if (end < arg.size() && arg.substr(end, 2) == "..") {
        size_t high = operandEnd(arg, end + 2, constants);
        if (high == end + 2) return false;
        end = high;
    }
    return end == arg.size();
}

// An argument with each comment in it a blank, as the grounder reads it.
std::string withoutComments(std::string_view arg) {
    std::string bare;
    for (size_t i = 0; i < arg.size();) {
        if (arg[i] == '%') {
            i = commentEnd(arg, i);
            bare += ' ';
        } else if (arg[i] == '"') {
            size_t end = stringEnd(arg, i);
            bare.append(arg.substr(i, end - i));
            i = end;
        } else {
            bare += arg[i++];
        }
    }
    return bare;
}

// The atom as the grounder reads it once its terms are computed: each
// argument that the grounder computes is replaced by its value, or by a
// function term where it has none (the fact is dropped as compound). An
// argument that no term reads stays as written, for the rules of words.
std::string computedAtom(std::string_view atom, const Constants& constants) {
    size_t open = 0;
    while (open < atom.size() && atom[open] != '(')
        open = atom[open] == '%' ? commentEnd(atom, open) : open + 1;
    std::string out(atom.substr(0, open + 1));
    for (size_t at = open + 1; at < atom.size();) {
        size_t end = argumentEnd(atom, at);
        std::string_view written = atom.substr(at, end - at);
        std::string bare = withoutComments(written);
        std::string_view arg = bare;
        EvaluatedTerm term = isPlain(arg, constants) ? EvaluatedTerm{} : evaluateArgument(arg, constants);
        if (term.result == TermResult::replaced) {
            out += term.text;
        } else if (term.result == TermResult::unchanged || !term.readable || !(hasArithmetic(arg) || !isPlain(arg, {}))) {
            out += written;
        } else {
            out += "undefined()";
        }
        out += atom.substr(end, 1);
        at = end + 1;
    }
    return out + ".";
}

// The held atoms, read again in input order. The first compound fact (or
// fact with a variable) among them is the first of the input when none was
// counted before it.
void storeHeld(RelationStore& store, ScanSummary& scan, const Constants& constants) {
    constexpr size_t kQuoted = 81;
    bool compoundSeen = false, variableSeen = false;
    for (const HeldFact& fact : scan.held) {
        ScanSummary read = scanComputedFacts(computedAtom(fact.text, constants), store);
        if (read.compoundFacts > 0) {
            if (!compoundSeen && fact.compoundBefore == 0) scan.firstCompound = fact.text.substr(0, kQuoted);
            compoundSeen = true;
            scan.compoundFacts += read.compoundFacts;
        }
        if (read.variableFacts > 0) {
            if (!variableSeen && fact.variableBefore == 0) scan.firstVariableFact = fact.text.substr(0, kQuoted);
            variableSeen = true;
            scan.variableFacts += read.variableFacts;
        }
    }
    std::vector<HeldFact>().swap(scan.held);
}

}  // namespace

std::vector<std::string> applyTerms(RelationStore& store, ScanSummary& scan) {
    Constants constants = resolveConstants(scan.constants);
    renameTexts(store, renamesOf(constants, scan.variableWords));
    storeHeld(store, scan, constants);
    std::vector<std::string> warnings;
    for (const ConstantDefinition& again : constants.duplicates)
        warnings.push_back("line " + std::to_string(again.line) + ": #const " + again.name +
                           " defined again, the first definition is kept");
    return warnings;
}
