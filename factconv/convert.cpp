// Declarations, scan and structure in one call, without any process state.
#include "convert.h"

#include "fact_scanner.h"
#include "relation_store.h"
#include "structure_writer.h"

int convertStream(Reader reader, const Declarations& decl, OutputBuffer& out,
                  std::string& error) {
    RelationStore store;
    for (const auto& [name, typeNames] : decl.types) declareTypes(store, name, typeNames);
    ScanStatus status;
    {
        // The scanner's buffer is released before the writer sorts.
        Scanner scanner = makeScanner(reader);
        status = yylex(scanner, store);
    }
    if (status != ScanStatus::ok) {
        error = scanMessage(status);
        return kExitFailure;
    }
    endScan(store);
    writeStructure(out, decl, store);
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
    result.status = convertStream(memoryReader(facts, blockSize), decl, out, result.error);
    if (result.status == kExitOk) result.structure = outputText(out);
    return result;
}
