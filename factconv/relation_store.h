// The relation store: per symbol name its argument tuples, per declared
// symbol the type names whose domains its arguments fill.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "id_map.h"
#include "page_array.h"
#include "string_table.h"

// The tuples of one key as ids in one flat array. While all tuples have the
// same arity, tuple k is elems[k*arity, (k+1)*arity) and ends stays empty;
// the first tuple of another arity switches to explicit end offsets.
struct TupleList {
    PageArray<uint32_t> elems;
    PageArray<uint32_t> ends;
    uint32_t count = 0;
    uint32_t arity = 0;
};

struct RelationStore {
    StringTable strings;
    std::vector<TupleList> data;         // tuple lists, in order of creation
    IdMap dataOf;                        // name id -> index in data
    std::vector<std::vector<uint32_t>> types;  // type name ids of a typed symbol
    IdMap typesOf;                       // name id -> index in types
    // Keys of data by name, filled by endScan, which frees the string index:
    // afterwards only the writer looks names up, and only keys of data.
    std::unordered_map<std::string_view, uint32_t> dataByName;
    bool scanEnded = false;
    uint32_t current = kNoId;            // name of the atom being scanned
    std::vector<uint32_t> currel;        // its argument texts so far
    // What insertTuple last looked up for a name: facts of one predicate
    // mostly come in runs. The lists of the types are kNoId until their
    // first value creates them.
    struct {
        uint32_t name = kNoId;
        uint32_t list = kNoId;
        const std::vector<uint32_t>* types = nullptr;
        std::vector<uint32_t> typeLists;
    } last;
};

// Appends the type names to the argument types of symbol name.
void declareTypes(RelationStore& store, std::string_view name,
                  const std::vector<std::string>& typeNames);

// Adds the tuple currel to data[current] and each argument to the domain of
// its position's type (positions beyond the declared types add nothing).
void insertTuple(RelationStore& store);

// Called once the scan is over: frees the string index, which is by far the
// largest structure that the writer does not need, after noting the names of
// the keys of data. No text may be interned afterwards.
void endScan(RelationStore& store);

// Returns the index in data of the tuples of name, or kNoId when it has none.
uint32_t findData(const RelationStore& store, std::string_view name);

// Returns tuple k of list.
std::span<const uint32_t> tupleAt(const TupleList& list, uint32_t k);
