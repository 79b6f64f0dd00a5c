// Declarations, scan and structure in one call, without any process state.
#include "convert.h"

#include "evaluated_facts.h"
#include "fact_scanner.h"
#include "relation_store.h"
#include "structure_writer.h"

namespace {

// A statement as a warning shows it: control bytes become blanks so that
// the line stays one line, and a long one is cut, since one line of a
// terminal should show it.
std::string shown(std::string_view text) {
    constexpr size_t kShown = 80;
    std::string line(text.substr(0, kShown));
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    }
    if (text.size() > kShown) line += "...";
    return line;
}

// "1 WHAT skipped: TEXT" or "N WHATs skipped, the first: TEXT".
std::string skipped(uint64_t count, std::string_view one, std::string_view many, std::string_view first) {
    if (count == 1) return "1 " + std::string(one) + " skipped: " + shown(first);
    return std::to_string(count) + " " + std::string(many) + " skipped, the first: " + shown(first);
}

// Facts with a variable are kept, but the grounder refuses the file.
std::string withVariables(uint64_t count, std::string_view first) {
    if (count == 1) return "1 fact with a variable kept, which the grounder rejects as unsafe: " + shown(first);
    return std::to_string(count) + " facts with variables kept, which the grounder rejects as unsafe, the first: " +
           shown(first);
}

// factconv reads one file: the files that "#include" names are not read.
std::string notFollowed(uint64_t count, std::string_view first) {
    if (count == 1) return "1 #include not followed, its file is not read: " + shown(first);
    return std::to_string(count) + " #include directives not followed, their files are not read, the first: " +
           shown(first);
}

std::string openAtomWarning(uint64_t line, uint64_t bytes) {
    return "line " + std::to_string(line) + ": atom without a closing parenthesis skipped, " +
           std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") + " from its name to the end of the input";
}

}  // namespace

int convertStream(Reader reader, const Declarations& decl, OutputBuffer& out,
                  std::string& error, std::vector<std::string>& warnings) {
    RelationStore store = makeStore(decl);
    ScanSummary scan;
    {
        // The read buffer goes before the writer sorts.
        ScannerPtr scanner = makeScanner(reader);
        scan = scanFacts(*scanner, store);
    }
    if (scan.status != ScanStatus::ok) {
        error = scanMessage(scan.status);
        return kExitFailure;
    }
    // Only a scan that met "#const" or arithmetic pays for them.
    std::vector<std::string> redefined;
    if (!scan.constants.empty() || !scan.held.empty()) redefined = applyTerms(store, scan);
    finishAtoms(store);
    writeStructure(out, decl, store);
    if (scan.compoundFacts > 0)
        warnings.push_back(skipped(scan.compoundFacts, "fact with compound arguments",
                                   "facts with compound arguments", scan.firstCompound));
    if (scan.variableFacts > 0) warnings.push_back(withVariables(scan.variableFacts, scan.firstVariableFact));
    if (scan.rules > 0) warnings.push_back(skipped(scan.rules, "rule", "rules", scan.firstRule));
    if (scan.includes > 0) warnings.push_back(notFollowed(scan.includes, scan.firstInclude));
    warnings.insert(warnings.end(), redefined.begin(), redefined.end());
    if (scan.openAtom) warnings.push_back(openAtomWarning(scan.openAtomLine, scan.openAtomBytes));
    return kExitOk;
}

ConvertResult convertFacts(std::string_view facts, const std::vector<std::string>& words,
                           size_t blockSize) {
    ConvertResult result;
    Declarations decl;
    result.error = readDeclarations(words, decl);
    if (!result.error.empty()) {
        result.status = kExitUsage;
        return result;
    }
    OutputBuffer out;
    result.status =
        convertStream(memoryReader(facts, blockSize), decl, out, result.error, result.warnings);
    if (result.status == kExitOk) result.structure = outputText(out);
    return result;
}
