// Holds the table of term_eval_cases.h to the grounder itself: for each
// case, `gringo --text` reads the "#const" lines and the fact p(ARGUMENT),
// and what it prints must be what evaluateArgument gives. Exits 0 when all
// agree, 1 when one does not, 77 (skipped) without gringo.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "term_eval.h"
#include "term_eval_cases.h"

namespace {

struct Ground {
    std::vector<std::string> facts;  // the arguments of the p(...) facts printed
    bool undefined = false;          // it said "undefined" and dropped the fact
    std::string output;
};

Ground runGrounder(const std::string& program, const std::string& file) {
    Ground g;
    if (FILE* f = std::fopen(file.c_str(), "w")) {
        std::fputs(program.c_str(), f);
        std::fclose(f);
    }
    FILE* pipe = popen(("gringo --text '" + file + "' 2>&1").c_str(), "r");
    if (pipe == nullptr) return g;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text = line;
        g.output += text;
        if (text.starts_with("p(") && text.ends_with(").\n")) g.facts.push_back(text.substr(2, text.size() - 5));
        if (text.find("undefined") != std::string::npos) g.undefined = true;
    }
    pclose(pipe);
    return g;
}

// Whether the grounder's facts are what evaluateArgument said.
bool agrees(const EvaluatedTerm& term, std::string_view argument, const Ground& g) {
    switch (term.result) {
        case TermResult::undefined: return g.undefined && g.facts.empty();
        case TermResult::compound: return g.facts.size() == 1 && g.facts[0].find('(') != std::string::npos;
        case TermResult::unchanged:
        case TermResult::replaced: break;
    }
    const std::string text(term.result == TermResult::unchanged ? argument : std::string_view(term.text));
    size_t dots = text.find("..", 1);
    if (dots == std::string::npos) return g.facts.size() == 1 && g.facts[0] == text;
    // A range: the grounder prints one fact for each of its integers.
    long low = std::strtol(text.c_str(), nullptr, 10);
    long high = std::strtol(text.c_str() + dots + 2, nullptr, 10);
    std::vector<std::string> want;
    for (long v = low; v <= high; ++v) want.push_back(std::to_string(v));
    return g.facts == want;
}

}  // namespace

int main() {
    if (std::system("command -v gringo >/dev/null 2>&1") != 0) {
        std::puts("gringo not found: skipped");
        return 77;
    }
    char folder[] = "/tmp/term_eval_grounder.XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    const std::string file = std::string(folder) + "/case.lp";
    int failures = 0;
    for (const TermCase& c : termCases()) {
        std::string program;
        std::vector<ConstantDefinition> definitions;
        for (const TermDefinition& d : c.constants) {
            program += std::string("#const ") + d.name + "=" + d.value + ".\n";
            definitions.push_back({d.name, d.value, definitions.size() + 1});
        }
        program += "p(" + std::string(c.argument) + ").\n";
        EvaluatedTerm term = evaluateArgument(c.argument, resolveConstants(definitions));
        Ground g = runGrounder(program, file);
        if (!agrees(term, c.argument, g)) {
            std::printf("differs from the grounder:\n%sevaluated: %d %s\ngrounder:\n%s\n", program.c_str(),
                        static_cast<int>(term.result), term.text.c_str(), g.output.c_str());
            ++failures;
        }
    }
    unlink(file.c_str());
    rmdir(folder);
    std::printf("%zu cases, %d differ from the grounder\n", termCases().size(), failures);
    return failures == 0 ? 0 : 1;
}
