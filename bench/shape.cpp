// The registry of the newer generators, by the name benchgen takes.
#include "shape.h"

#include "answer_shapes.h"
#include "high_cardinality.h"
#include "hostile_facts.h"
#include "label_facts.h"
#include "term_facts.h"

namespace {

struct Entry {
    const char* name;
    ShapeWriter write;
};

// The table order is the order shapeNames prints. findShape returns the first match, so a repeated
// name would never be reached.
const Entry shapes[] = {
    {"facts-high", writeHighCardinality},
    {"facts-labels", writeLabelFacts},
    {"facts-terms", writeTermFacts},
    {"facts-collide", writeCollidingFacts},
    {"facts-predicates", writeNewPredicates},
    {"facts-long", writeLongFacts},
    {"facts-huge", writeHugeFact},
    {"facts-pool", writePoolFact},
    {"facts-name", writeLongName},
    {"facts-types", writeTypedFacts},
    {"facts-ranges", writeRangeFacts},
    {"answers-third", writeThirdSelected},
    {"answers-terms", writeTermAnswers},
    {"answers-bigatom", writeBigAtom},
};

} // namespace

void addMeta(ShapeInfo& info, const std::string& key, const std::string& value)
{
    // Pairs are appended in call order and duplicate keys are kept, so they print in the order the
    // generator added them.
    info.meta.emplace_back(key, value);
}

void addMeta(ShapeInfo& info, const std::string& key, std::uint64_t value)
{
    // The number is stored as its decimal text: 1234 becomes "1234".
    info.meta.emplace_back(key, std::to_string(value));
}

ShapeWriter findShape(const std::string& name)
{
    for (const Entry& e : shapes)
        if (name == e.name)
            return e.write;
    // An unknown name gives nullptr, which the caller must test before calling the writer.
    return nullptr;
}

std::string shapeNames()
{
    std::string names;
    for (const Entry& e : shapes)
        names.append(names.empty() ? "" : "|").append(e.name);
    return names;
}
