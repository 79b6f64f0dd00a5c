// The filter set and the index of its quick rejection test.
#include "filter_set.h"

Filter makeFilter(const std::string& filterList) {
    Filter filter;
    split(filterList, ',', filter.names);
    for (const std::string& name : filter.names) {
        if (name.empty()) continue;  // no atom name is empty
        filter.firstBytes[static_cast<unsigned char>(name[0])] = true;
        filter.lengths.set(lengthBit(name.size()));
    }
    return filter;
}
