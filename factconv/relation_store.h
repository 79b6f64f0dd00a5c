// The relation store: for every name that the structure can show, what it
// shows of the facts. Only declared symbols are written and only the texts
// of range bounds are looked up, so the facts of any other name leave no
// trace: they are neither stored nor interned.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "declarations.h"
#include "narrow_ids.h"
#include "numeric_value.h"
#include "page_array.h"
#include "string_table.h"

// The tuples of one name as ids in one flat array. While all tuples have the
// same arity, stored tuple s is elems[s*arity, (s+1)*arity) and ends stays
// empty; the first tuple of another arity switches to explicit end offsets.
// Tuple k is stored tuple k, or order[k] once the writer has sorted a list
// that it does not rewrite in place. A tuple of more than kLongTuple
// elements is held apart, in narrow ids, and takes no elements of elems.
inline constexpr size_t kLongTuple = 4096;

struct LongTuple {
    uint32_t stored;  // its index among the stored tuples
    NarrowIds ids;
};

struct TupleList {
    PageArray<uint32_t> elems;
    PageArray<uint32_t> ends;
    PageArray<uint32_t> order;
    uint32_t count = 0;
    uint32_t arity = 0;
    std::vector<uint64_t> seen;  // while adding, for a long list of 1-tuples: a bit per id it holds
    std::vector<LongTuple> longs;  // by stored index; a list that holds any keeps ends
};

// A tuple as read back: its ids in elems, or those of a long tuple.
struct TupleRef {
    std::span<const uint32_t> ids;
    const NarrowIds* narrow = nullptr;  // a long tuple: ids is empty

    size_t size() const { return narrow ? narrow->count : ids.size(); }
    uint32_t operator[](size_t i) const { return narrow ? idAt(*narrow, i) : ids[i]; }
};

// A value kept as decimalOf reads it: held here, read as a Decimal.
struct DecimalValue {
    bool negative = false;
    std::string digits;
};

// The least and greatest values of a bound text's key.
struct BoundValues {
    DecimalValue least;
    DecimalValue greatest;
};

// What the output can see of one name.
struct Relation {
    std::string name;
    bool exists = false;       // a tuple was added: the name is a key of the facts
    bool keepsTuples = false;  // a declared symbol: its tuples are written
    bool isBound = false;      // a range bound text: its least and greatest values are
    TupleList tuples;
    // Over the numeric values of the first elements (0 for an empty tuple),
    // exact at any size, in plain decimal: only for a bound text, once a
    // tuple was added (out of line: a vocabulary may declare many names).
    std::unique_ptr<BoundValues> values;
};

struct AtomIntake;  // the names that matter and the caches of addAtom

struct RelationStore {
    StringTable texts;                 // elements of kept tuples
    std::vector<Relation> relations;   // one per declared symbol or bound text
    std::unique_ptr<AtomIntake> intake;

    RelationStore();
    ~RelationStore();
    RelationStore(RelationStore&&) noexcept;
    RelationStore& operator=(RelationStore&&) noexcept;
};

// A store for the names that decl declares, with their argument types and
// range bounds.
RelationStore makeStore(const Declarations& decl);

// Adds the atom `name(args)` (texts as stored: capitalised, signs kept): its
// tuple to its name, and each argument to the domain of its position's type
// (positions beyond the declared types add nothing).
void addAtom(RelationStore& store, std::string_view name, std::span<const std::string_view> args);

// What the store knows of a name that atoms carry; opaque to callers.
struct NameEntry;

// A long atom's arguments may be interned while it is scanned, so that only
// their ids are held, narrow. Whether those of name (as stored) may be:
// the name is read, and its types end within the first kLongTuple
// positions, whose texts the scanner keeps for addLongAtom. Returns the
// name's entry for internArgument, looked up once for all the arguments,
// or nullptr.
const NameEntry* internsWhileScanning(RelationStore& store, std::string_view name);

// The id of the argument at position of an atom of the name whose entry
// internsWhileScanning gave, text as stored; 0 where the id is not needed.
// A text interned for an atom that is dropped after all changes no output:
// texts are written only through the tuples that hold them.
uint32_t internArgument(RelationStore& store, const NameEntry& entry, size_t position, std::string_view text);

// addAtom for an atom whose ids came from internArgument, all of them,
// with the texts of its first min(size, kLongTuple) arguments in head.
void addLongAtom(RelationStore& store, std::string_view name, std::span<const std::string_view> head, NarrowIds&& ids);

// Whether addAtom reads the arguments of atoms of name (as stored:
// capitalised). An atom of a name that nothing sees may be handed over
// without them, or not at all.
bool readsArguments(RelationStore& store, std::string_view name);

// Every stored element whose text is a key of renames (texts as stored)
// takes the text it maps to, in the tuples of every relation and type
// domain; the atoms added so far are stored first. The writer's sort
// removes the repeats this makes. Bound values are left as they were.
void renameTexts(RelationStore& store, const std::vector<std::pair<std::string, std::string>>& renames);

// Ends the adding of atoms and frees what only adding needed.
void finishAtoms(RelationStore& store);

// The relation of name, or nullptr when the output cannot see that name.
Relation* findRelation(RelationStore& store, std::string_view name);

// Tuple k of list.
TupleRef tupleAt(const TupleList& list, uint32_t k);
