// The filter set and the index of its quick rejection test.
#include "filter_set.h"

Filter makeFilter(const std::string& filterList) {
    Filter filter;
    split(filterList, ',', filter.names);
    for (const std::string& name : filter.names) {
        if (name.empty()) continue;  // no atom name is empty
        unsigned char first = static_cast<unsigned char>(name[0]);
        if (!filter.firstBytes[first]) filter.startBytes.push_back(first);
        filter.firstBytes[first] = true;
        filter.lengths.set(lengthBit(name.size()));
    }
    return filter;
}
