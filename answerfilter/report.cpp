// The report, built in one buffer that starts as the stored listing so the
// largest part of it is never copied.
#include "report.h"

#include <string>

ByteBuffer makeReport(ParseResults& r) {
    ByteBuffer out;
    if (r.isunknown) {
        append(out, "UNKNOWN\n");
        return out;
    }
    if (!r.query) {
        out = std::move(r.tuples.listing);
        if (r.tuples.count > 0) append(out, "\n");  // the line end of the last answer set
    }
    if (r.hassat) {
        if (!r.query) {
            append(out, "ANSWER SET FOUND\n");
        } else {
            std::string answer;
            if (firstSetHolds(r.tuples, r.querytuple)) appendPrinted(answer, r.querytuple);
            answer += '\n';
            append(out, answer);
        }
    }
    if (r.hasunsat) append(out, "INCONSISTENT\n");
    if (r.hasoptim) append(out, "OPTIMUM FOUND\n");
    return out;
}
