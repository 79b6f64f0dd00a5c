// Printed form of an atom, appended to the caller's buffer so the report is
// built in one place without stream formatting.
#include "tuple.h"

void appendPrinted(std::string& out, const Tuple& atom) {
    out += atom.name;
    if (!atom.args.empty()) {
        out += '(';
        for (size_t i = 0; i < atom.args.size(); ++i) {
            if (i > 0) out += ',';
            out += atom.args[i];
        }
        out += ')';
    }
    out += '.';
}
