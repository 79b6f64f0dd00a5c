// Declarations, scan and structure in one call, without any process state.
#include "convert.h"

#include "fact_scanner.h"
#include "relation_store.h"
#include "structure_writer.h"

namespace {

// The warning for `count` dropped facts, the first of which reads `first`:
// control bytes become blanks so that the line stays one line, and a long
// fact is cut, since one line of a terminal should show it.
std::string compoundWarning(uint64_t count, std::string_view first) {
    constexpr size_t kShown = 80;
    std::string text(first.substr(0, kShown));
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    }
    if (first.size() > kShown) text += "...";
    if (count == 1) return "1 fact with compound arguments skipped: " + text;
    return std::to_string(count) + " facts with compound arguments skipped, the first: " + text;
}

}  // namespace

int convertStream(Reader reader, const Declarations& decl, OutputBuffer& out,
                  std::string& error, std::string& warning) {
    RelationStore store = makeStore(decl);
    ScanSummary scan;
    {
        // The read buffer goes before the writer sorts.
        ScannerPtr scanner = makeScanner(reader);
        scan = yylex(*scanner, store);
    }
    if (scan.status != ScanStatus::ok) {
        error = scanMessage(scan.status);
        return kExitFailure;
    }
    finishAtoms(store);
    writeStructure(out, decl, store);
    if (scan.compoundFacts > 0) warning = compoundWarning(scan.compoundFacts, scan.firstCompound);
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
        convertStream(memoryReader(facts, blockSize), decl, out, result.error, result.warning);
    if (result.status == kExitOk) result.structure = outputText(out);
    return result;
}
