// Fuzz target of answerfilter: scanner, grammar, parse results and report in
// one in-memory run. The first byte gives the filter list: with its top bit
// set, the next (byte & 63) bytes verbatim; else the next (byte & 15) bytes,
// each a byte of a few atom names (signs, primes, quotes and '#' included),
// a comma, or the '/' and digits of an arity, and its bits 4 to 6 the
// options (see optionsOf). The rest is the solver output; the dictionary and
// the seeds bring the solver's cost lines, its consequences between a model
// and its cost, and a model printed twice.
//
// Properties: the run is the same for every read block size; it agrees with
// a plain reference reporter, options included; and without options the
// report is shaped as the modes demand: one line per answer set when
// listing, then status lines in their order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "filter.h"
#include "property.h"
#include "reference_report.h"

namespace {

constexpr char kFilterBytes[16] = {'p', 'q', 'r', 'a', 'b', 'x', '1', ',',
                                   '-', '\'', '"', '#', '/', '0', '2', 'f'};

constexpr size_t kBlockSizes[] = {1, 2, 7, 4093};

std::string describeRun(const FilterResult& r) {
    return "status " + std::to_string(r.status) + "\nerr: " + r.err + "out:\n" + std::string(r.out.view());
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// A listing line: printed atoms, each followed by a blank; or nothing.
bool isListingLine(std::string_view line) {
    return line.empty() || (line.size() >= 3 && line.substr(line.size() - 2) == ". ");
}

// Checks the shape of the report against the counts of the reference parse.
void checkShape(std::string_view out, const ReferenceRun& ref) {
    if (ref.unknown) {
        if (out != "UNKNOWN\n") propertyFailed("UNKNOWN must stand alone", out);
        return;
    }
    if (!out.empty() && out.back() != '\n') propertyFailed("report does not end with a line feed", out);
    std::vector<std::string_view> lines = linesOf(out);
    size_t at = 0;
    if (!ref.queryMode) {
        if (lines.size() < ref.answerSets) propertyFailed("fewer listing lines than answer sets", out);
        for (; at < ref.answerSets; ++at) {
            if (!isListingLine(lines[at])) propertyFailed("not a listing line", lines[at]);
        }
    } else if (at < lines.size() && lines[at] != "ANSWER SET FOUND" && lines[at] != "INCONSISTENT" &&
               lines[at] != "OPTIMUM FOUND") {
        ++at;  // the query answer: the atom, or an empty line
    }
    const std::string_view statuses[] = {"ANSWER SET FOUND", "INCONSISTENT", "OPTIMUM FOUND"};
    size_t next = ref.queryMode ? 1 : 0;  // in query mode the answer line stands for the first
    for (; at < lines.size(); ++at) {
        while (next < 3 && lines[at] != statuses[next]) ++next;
        if (next == 3) propertyFailed("a status line out of order, repeated or unknown", out);
        ++next;
    }
}

// Bits 4 and 5: none, --optimal, --last, --costs; bit 6: --stream. With
// --optimal or --last, an odd number of filter bytes (bits 0 to 3) adds
// --costs.
ReportOptions optionsOf(uint8_t first) {
    ReportOptions options;
    if (first & 0x80) return options;
    unsigned choice = (first >> 4) & 3;
    options.optimal = choice == 1;
    options.last = choice == 2;
    options.costs = choice == 3 || (choice != 0 && (first & 1) != 0);
    options.stream = (first & 0x40) != 0;
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string filterList;
    size_t take;
    if (data[0] & 0x80) {
        take = std::min<size_t>(data[0] & 63, size - 1);
        filterList.assign(reinterpret_cast<const char*>(data) + 1, take);
    } else {
        take = std::min<size_t>(data[0] & 15, size - 1);
        for (size_t i = 1; i <= take; ++i) filterList += kFilterBytes[data[i] & 15];
    }
    std::string_view input(reinterpret_cast<const char*>(data) + 1 + take, size - 1 - take);

    ReportOptions options = optionsOf(data[0]);
    FilterResult whole = runAnswerFilter(input, filterList, kDefaultBlockSize, options);
    for (size_t blockSize : kBlockSizes) {
        FilterResult cut = runAnswerFilter(input, filterList, blockSize, options);
        if (cut.status != whole.status || cut.err != whole.err || cut.out.view() != whole.out.view())
            propertyFailed("the run depends on the block size " + std::to_string(blockSize),
                           describeRun(cut) + "----\n" + describeRun(whole));
    }
    ReferenceRun ref = referenceReport(input, filterList, {options.optimal, options.last, options.stream, options.costs});
    int status = ref.err.empty() ? kExitOk : kExitSyntaxError;
    if (whole.status != status || whole.err != ref.err || whole.out.view() != ref.out)
        propertyFailed("the run differs from the reference",
                       describeRun(whole) + "----\nreference err: " + ref.err + "reference out:\n" + ref.out);
    if (!options.optimal && !options.last && !options.stream && !options.costs) checkShape(whole.out.view(), ref);
    return 0;
}
