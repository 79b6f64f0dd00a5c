// The report, built in one buffer that starts as the stored listing so the
// largest part of it is never copied.
#include "report.h"

std::string makeReport(ParseResults& r) {
    if (r.isunknown) return "UNKNOWN\n";
    std::string out;
    if (!r.query) {
        out = std::move(r.tuples.listing);
        if (r.tuples.count > 0) out += '\n';  // the line end of the last answer set
    }
    if (r.hassat) {
        if (!r.query) {
            out += "ANSWER SET FOUND\n";
        } else {
            if (firstSetHolds(r.tuples, r.querytuple)) appendPrinted(out, r.querytuple);
            out += '\n';
        }
    }
    if (r.hasunsat) out += "INCONSISTENT\n";
    if (r.hasoptim) out += "OPTIMUM FOUND\n";
    return out;
}
