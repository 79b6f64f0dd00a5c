// Which names matter, and appending the tuples of those that do.
#include "relation_store.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "keyed_hash.h"
#include "numeric_value.h"
#include "prefetch.h"

// A name that atoms may carry and that the output can see: through its own
// relation, or through the type domains that its arguments fill.
struct NameEntry {
    std::string name;
    uint32_t relation = kNoId;       // its own relation, or kNoId when only its domains are seen
    std::vector<uint32_t> domains;   // per argument position: the relation of its type, or kNoId
    // Filled once all names are known: which of the above keep tuples, and
    // so need the ids of the atom's texts.
    bool ownKept = false;
    std::vector<uint32_t> keptDomains;  // per position: a relation that keeps tuples, or kNoId
};

// Atoms whose texts wait to be interned. Each lookup lands at a random
// place of a large index, and a slot whose hash bits match names a stored text
// to compare with, behind its offset: three loads in a row that each wait
// for memory. So atoms gather in a batch, whose texts are then interned in
// one pass that loads each text's slot kSlotsAhead texts before it is
// interned, the offset of the copy that slot names kOffsetsAhead before,
// and that copy's bytes kCopiesAhead before: each load has the time of
// several texts' interning to arrive. This replaced batches of 64 atoms
// that took one of the three steps each time a later batch filled, a pass
// over the batch per step with each step's loads started all at once; the
// one pass takes 7 to 19% less CPU time on files of 200 MB of mostly
// distinct texts, the more the busier the machine (bench/README.md). Only the first texts of a batch wait
// for their slots, so a few hundred atoms suffice: batches of 4096 atoms
// were no faster beyond the noise and held 1 MB more.
inline constexpr size_t kBatchAtoms = 256;
// Or fewer atoms, once their texts take this many bytes: long texts must
// not make the batch large.
inline constexpr size_t kBatchTextBytes = size_t{16} << 10;
// The reach of each load, in kept texts. The slot goes first, since the
// copy it names is known only once the slot has arrived. Twice this reach
// and half of it measured no better.
inline constexpr size_t kSlotsAhead = 32;
inline constexpr size_t kOffsetsAhead = 16;
inline constexpr size_t kCopiesAhead = 8;

struct PendingArg {
    size_t begin;    // in Batch::text
    size_t size;
    uint64_t hash;   // for a kept text (its id is needed), else 0
};

struct PendingAtom {
    const NameEntry* entry;
    size_t firstArg;  // in Batch::args
    size_t argCount;
};

struct Batch {
    std::string text;  // the kept texts of the pending atoms, back to back
    std::vector<PendingArg> args;
    std::vector<PendingAtom> atoms;
    std::vector<uint32_t> keptArgs;  // the places in args of the kept texts, in order
};

struct AtomIntake {
    std::vector<NameEntry> entries;
    // Open addressing by the keyed hash, at most half full: entry + 1, 0 when empty.
    std::vector<uint32_t> slots;
    HashKey hashKey = randomHashKey();
    // No name longer than this has an entry.
    size_t longestName = 0;
    // Facts of one name mostly come in runs: the last name looked up and what it found.
    std::string lastName;
    const NameEntry* last = nullptr;
    bool lastValid = false;
    // The ids of the batch's arguments, or of a long atom. While the batch
    // is interned, a kept text's place holds first the stored copy that it
    // will likely be compared with (copyOf), then its id.
    std::vector<uint32_t> ids;
    Batch batch;
};

RelationStore::RelationStore() : intake(std::make_unique<AtomIntake>()) {
    // The batch at its usual size from the start: grown while the bitmaps
    // of the lists grow on the same heap, it left holes that raised the
    // peak by some 0.3 MB on 50 MB of mostly distinct texts.
    Batch& batch = intake->batch;
    batch.atoms.reserve(kBatchAtoms);
    batch.args.reserve(4 * kBatchAtoms);
    batch.keptArgs.reserve(4 * kBatchAtoms);
    intake->ids.reserve(4 * kBatchAtoms);
    batch.text.reserve(kBatchTextBytes + 1024);
}
RelationStore::~RelationStore() = default;
RelationStore::RelationStore(RelationStore&&) noexcept = default;
RelationStore& RelationStore::operator=(RelationStore&&) noexcept = default;

namespace {

// The slot of name, or the empty slot where it would go.
size_t slotOf(const AtomIntake& intake, std::string_view name) {
    size_t mask = intake.slots.size() - 1;
    for (size_t slot = static_cast<size_t>(keyedHash(intake.hashKey, name)) & mask;; slot = (slot + 1) & mask) {
        uint32_t at = intake.slots[slot];
        if (at == 0 || intake.entries[at - 1].name == name) return slot;
    }
}

NameEntry* findEntry(AtomIntake& intake, std::string_view name) {
    if (intake.entries.empty()) return nullptr;
    uint32_t at = intake.slots[slotOf(intake, name)];
    return at == 0 ? nullptr : &intake.entries[at - 1];
}

NameEntry& entryFor(AtomIntake& intake, std::string_view name) {
    if (NameEntry* found = findEntry(intake, name)) return *found;
    if ((intake.entries.size() + 1) * 2 > intake.slots.size()) {
        intake.slots.assign(std::max<size_t>(16, intake.slots.size() * 2), 0);
        for (size_t e = 0; e < intake.entries.size(); ++e)
            intake.slots[slotOf(intake, intake.entries[e].name)] = static_cast<uint32_t>(e + 1);
    }
    intake.entries.emplace_back();
    intake.entries.back().name = name;
    intake.longestName = std::max(intake.longestName, name.size());
    intake.slots[slotOf(intake, name)] = static_cast<uint32_t>(intake.entries.size());
    return intake.entries.back();
}

uint32_t relationFor(RelationStore& store, std::string_view name) {
    NameEntry& entry = entryFor(*store.intake, name);
    if (entry.relation == kNoId) {
        entry.relation = static_cast<uint32_t>(store.relations.size());
        store.relations.emplace_back();
        store.relations.back().name = name;
    }
    return entry.relation;
}

// A tuple of another arity than the list's first.
[[gnu::noinline]] void appendMixed(TupleList& list, std::span<const uint32_t> tuple) {
    if (list.ends.empty()) {
        list.ends.reserve(list.count + 1);
        for (uint32_t k = 1; k <= list.count; ++k) list.ends.push_back(k * list.arity);
    }
    list.elems.append(tuple.data(), tuple.data() + tuple.size());
    list.ends.push_back(static_cast<uint32_t>(list.elems.size()));
    ++list.count;
}

// A list of 1-tuples that holds at least 1/kSeenShare as many tuples as
// there are texts (and kSeenLeast) marks the ids it holds in a bitmap and
// stores each id once more only when new: the domain of a type fills with
// the same few nodes again and again, copies that the writer would drop.
// The bitmap, a bit per text, is then no larger than the list it saves.
inline constexpr size_t kSeenShare = 32;
inline constexpr size_t kSeenLeast = 1024;
// A bitmap must grow with the ids, which grow with all texts, not with the
// texts of this list: many types that each see a small share of the new
// texts would need a bitmap each as large as all texts. Once the ids reach
// kSeenDrop times the tuples of its list, the bitmap would outweigh the
// list twice over and is dropped; it comes back only once the list has
// caught up with kSeenShare, so that it is rebuilt after the list at least
// doubles, and memory and time stay linear.
inline constexpr size_t kSeenDrop = 2 * kSeenShare;

// Whether list, all 1-tuples, holds id already (kept in the bitmap once large).
bool holdsSingle(TupleList& list, uint32_t id, size_t texts) {
    if (list.seen.empty()) {
        if (list.count < kSeenLeast || list.count < texts / kSeenShare) return false;
        list.seen.resize(texts / 64 + 1);
        for (uint32_t held : list.elems) list.seen[held / 64] |= uint64_t{1} << (held % 64);
    }
    size_t word = id / 64;
    if (word >= list.seen.size()) {
        if (id >= kSeenDrop * size_t{list.count}) {
            std::vector<uint64_t>().swap(list.seen);
            return false;
        }
        list.seen.resize(word + 1);
    }
    uint64_t bit = uint64_t{1} << (id % 64);
    if ((list.seen[word] & bit) != 0) return true;
    list.seen[word] |= bit;
    return false;
}

// Starts loading the bitmap word of id in list, where it has a bitmap.
void prefetchSeen(const TupleList& list, uint32_t id) {
    if (id / 64 < list.seen.size()) prefetchLine(list.seen.data() + id / 64);
}

void appendTuple(TupleList& list, std::span<const uint32_t> tuple, size_t texts) {
    if (tuple.size() == 1 && list.count > 0 && list.arity == 1 && list.ends.empty() &&
        holdsSingle(list, tuple[0], texts))
        return;
    if (list.elems.size() + tuple.size() >= kNoId || list.count == kNoId - 1)
        throw std::length_error("too many tuples for one symbol");
    if (list.count == 0) list.arity = static_cast<uint32_t>(tuple.size());
    if (!list.ends.empty() || tuple.size() != list.arity) {
        appendMixed(list, tuple);
        return;
    }
    size_t at = list.elems.size();
    list.elems.reserve(at + tuple.size());
    uint32_t* to = list.elems.data() + at;
    for (size_t i = 0; i < tuple.size(); ++i) to[i] = tuple[i];  // a few ids: no bulk copy call
    list.elems.setSize(at + tuple.size());
    ++list.count;
}

void noteValue(Relation& relation, std::span<const std::string_view> args) {
    Decimal value = args.empty() ? Decimal{} : decimalOf(args[0]);
    auto keep = [&](DecimalValue& kept) {
        kept.negative = value.negative;
        kept.digits.assign(value.digits);
    };
    if (!relation.values) {
        relation.values = std::make_unique<BoundValues>();
        keep(relation.values->least);
        keep(relation.values->greatest);
        return;
    }
    BoundValues& values = *relation.values;
    if (compareDecimals(value, {values.least.negative, values.least.digits}) < 0) keep(values.least);
    if (compareDecimals(value, {values.greatest.negative, values.greatest.digits}) > 0) keep(values.greatest);
}

// The entry of the atom name, or nullptr when nothing of its atoms is seen.
const NameEntry* lookUpName(AtomIntake& intake, std::string_view name) {
    // A name longer than every entry's is neither hashed nor kept as the
    // last one: a name of a gigabyte would take its size again.
    if (name.size() > intake.longestName) return nullptr;
    if (intake.lastValid && name == intake.lastName) return intake.last;
    intake.last = findEntry(intake, name);
    intake.lastName.assign(name);
    intake.lastValid = true;
    return intake.last;
}

}  // namespace

RelationStore makeStore(const Declarations& decl) {
    RelationStore store;
    for (const std::string& name : decl.symbols) store.relations[relationFor(store, name)].keepsTuples = true;
    for (const auto& [name, bounds] : decl.ranges) {
        (void)name;
        store.relations[relationFor(store, bounds.lower)].isBound = true;
        store.relations[relationFor(store, bounds.upper)].isBound = true;
    }
    // A type's domain matters only when the type is itself a name that the
    // output sees; the positions up to the last such type are kept.
    for (const auto& [name, typeNames] : decl.types) {
        std::vector<uint32_t> domains;
        for (const std::string& type : typeNames) {
            NameEntry* seen = findEntry(*store.intake, type);
            domains.push_back(seen ? seen->relation : kNoId);
        }
        while (!domains.empty() && domains.back() == kNoId) domains.pop_back();
        if (!domains.empty()) entryFor(*store.intake, name).domains = std::move(domains);
    }
    for (NameEntry& entry : store.intake->entries) {
        entry.ownKept = entry.relation != kNoId && store.relations[entry.relation].keepsTuples;
        for (uint32_t domain : entry.domains)
            entry.keptDomains.push_back(domain != kNoId && store.relations[domain].keepsTuples ? domain : kNoId);
    }
    return store;
}

namespace {

// Appends the tuple of ids to the lists of entry: its own and the domains
// of its positions.
void appendAtom(RelationStore& store, const NameEntry& entry, std::span<const uint32_t> ids) {
    size_t texts = textCount(store.texts);
    if (entry.ownKept) appendTuple(store.relations[entry.relation].tuples, ids, texts);
    size_t positions = std::min(entry.keptDomains.size(), ids.size());
    for (size_t i = 0; i < positions; ++i) {
        if (entry.keptDomains[i] != kNoId)
            appendTuple(store.relations[entry.keptDomains[i]].tuples, ids.subspan(i, 1), texts);
    }
}

// Interns the kept texts of the batch, loading ahead what each will need
// (see kBatchAtoms), and puts their ids in intake.ids. The index may double
// within the pass: loads started before it then only warm the wrong lines.
void internBatch(RelationStore& store, const Batch& batch) {
    StringTable& texts = store.texts;
    std::vector<uint32_t>& ids = store.intake->ids;
    ids.assign(batch.args.size(), kNoId);
    const std::vector<uint32_t>& kept = batch.keptArgs;
    auto textOfArg = [&](const PendingArg& arg) { return std::string_view(batch.text.data() + arg.begin, arg.size); };
    // Step `lead` loads the slot of kept text `lead`, and goes on with the
    // texts behind it; the texts past the end are the pass running out.
    size_t count = kept.size();
    for (size_t lead = 0; lead < count + kSlotsAhead; ++lead) {
        if (lead < count) prefetchText(texts, batch.args[kept[lead]].hash);
        if (lead >= kSlotsAhead - kOffsetsAhead && lead - (kSlotsAhead - kOffsetsAhead) < count) {
            uint32_t at = kept[lead - (kSlotsAhead - kOffsetsAhead)];
            const PendingArg& arg = batch.args[at];
            ids[at] = copyOf(texts, textOfArg(arg), arg.hash);
            prefetchOffsets(texts, ids[at]);
        }
        if (lead >= kSlotsAhead - kCopiesAhead && lead - (kSlotsAhead - kCopiesAhead) < count)
            prefetchCopy(texts, ids[kept[lead - (kSlotsAhead - kCopiesAhead)]]);
        if (lead >= kSlotsAhead) {
            uint32_t at = kept[lead - kSlotsAhead];
            ids[at] = internHashed(texts, textOfArg(batch.args[at]), batch.args[at].hash);
        }
    }
}

// Interns the kept texts of the batch and appends the tuples, in the order
// the atoms came, and empties the batch.
void storeBatch(RelationStore& store) {
    Batch& batch = store.intake->batch;
    internBatch(store, batch);
    const std::vector<uint32_t>& ids = store.intake->ids;
    // All ids first, then the tuples: the bitmaps of the lists of 1-tuples
    // (holdsSingle) are read at random places too, and are loaded for the
    // whole batch before any tuple is appended.
    // Bitmaps of fewer texts than this stay in the cache anyway.
    constexpr size_t kSeenInCache = size_t{1} << 18;
    for (const PendingAtom& atom : batch.atoms) {
        if (textCount(store.texts) < kSeenInCache) break;
        const NameEntry& entry = *atom.entry;
        if (entry.ownKept && atom.argCount == 1) prefetchSeen(store.relations[entry.relation].tuples, ids[atom.firstArg]);
        size_t positions = std::min(entry.keptDomains.size(), atom.argCount);
        for (size_t i = 0; i < positions; ++i) {
            if (entry.keptDomains[i] != kNoId) prefetchSeen(store.relations[entry.keptDomains[i]].tuples, ids[atom.firstArg + i]);
        }
    }
    for (const PendingAtom& atom : batch.atoms)
        appendAtom(store, *atom.entry, std::span<const uint32_t>(ids.data() + atom.firstArg, atom.argCount));
    batch.text.clear();
    batch.args.clear();
    batch.atoms.clear();
    batch.keptArgs.clear();
}

// A tuple of more than kLongTuple elements. Its ids are held narrow, and
// where the list holds tuples end to end it takes an empty range there.
void appendLong(TupleList& list, NarrowIds&& ids) {
    if (list.count == kNoId - 1) throw std::length_error("too many tuples for one symbol");
    if (list.count == 0) list.arity = static_cast<uint32_t>(std::min<size_t>(ids.count, kNoId));
    if (list.ends.empty()) {
        list.ends.reserve(list.count + 1);
        for (uint32_t k = 1; k <= list.count; ++k) list.ends.push_back(k * list.arity);
    }
    list.ends.push_back(static_cast<uint32_t>(list.elems.size()));
    list.longs.push_back({list.count, std::move(ids)});
    ++list.count;
}

// Appends a long atom's ids to the lists of entry, as appendAtom does.
void appendLongAtom(RelationStore& store, const NameEntry& entry, NarrowIds&& ids) {
    storeBatch(store);  // the atoms before it keep their order
    size_t texts = textCount(store.texts);
    size_t positions = std::min(entry.keptDomains.size(), ids.count);
    std::vector<uint32_t>& firsts = store.intake->ids;
    firsts.clear();
    for (size_t i = 0; i < positions; ++i) firsts.push_back(idAt(ids, i));
    if (ids.count <= kLongTuple) {
        // Short after all (a pool's later alternative): stored as any atom.
        for (size_t i = positions; i < ids.count; ++i) firsts.push_back(idAt(ids, i));
        appendAtom(store, entry, firsts);
        return;
    }
    if (entry.ownKept) appendLong(store.relations[entry.relation].tuples, std::move(ids));
    for (size_t i = 0; i < positions; ++i) {
        if (entry.keptDomains[i] != kNoId)
            appendTuple(store.relations[entry.keptDomains[i]].tuples, std::span<const uint32_t>(&firsts[i], 1), texts);
    }
}

bool keptAt(const NameEntry& entry, size_t position) {
    return entry.ownKept || (position < entry.keptDomains.size() && entry.keptDomains[position] != kNoId);
}

// An atom of more arguments than kLongTuple skips the batch: a batch holds
// some 32 bytes for each argument waiting in it, many times what the
// argument takes in the input. Such an atom's lookups are spread over so
// many texts that batching them gains nothing either; its ids alone are
// held, narrow.
[[gnu::noinline]] void storeLongAtom(RelationStore& store, const NameEntry& entry,
                                     std::span<const std::string_view> args) {
    NarrowIds ids;
    for (size_t i = 0; i < args.size(); ++i) pushId(ids, keptAt(entry, i) ? intern(store.texts, args[i]) : 0);
    appendLongAtom(store, entry, std::move(ids));
}

// Notes what depends on no order (whether a name is a key, its least and
// greatest values) for the atom of entry; returns whether any list keeps
// its tuples. The first min(entry.domains.size(), size) of args are read.
bool noteAtom(RelationStore& store, const NameEntry& entry, std::span<const std::string_view> args) {
    if (entry.relation != kNoId) {
        Relation& own = store.relations[entry.relation];
        own.exists = true;
        if (own.isBound) noteValue(own, args);
    }
    size_t positions = std::min(entry.domains.size(), args.size());
    bool anyKept = entry.ownKept;
    for (size_t i = 0; i < positions; ++i) {
        if (entry.domains[i] == kNoId) continue;
        Relation& domain = store.relations[entry.domains[i]];
        domain.exists = true;
        if (domain.isBound) noteValue(domain, args.subspan(i, 1));
        anyKept = anyKept || entry.keptDomains[i] != kNoId;
    }
    return anyKept;
}

}  // namespace

void addAtom(RelationStore& store, std::string_view name, std::span<const std::string_view> args) {
    AtomIntake& intake = *store.intake;
    const NameEntry* entry = lookUpName(intake, name);
    if (!entry) return;
    if (!noteAtom(store, *entry, args)) return;
    if (args.size() > kLongTuple) {
        storeLongAtom(store, *entry, args);
        return;
    }
    Batch& batch = intake.batch;
    batch.atoms.push_back({entry, batch.args.size(), args.size()});
    for (size_t i = 0; i < args.size(); ++i) {
        bool kept = keptAt(*entry, i);
        if (!kept) {
            batch.args.push_back({0, 0, 0});
            continue;
        }
        // Hashed now, while the text is in the cache.
        batch.keptArgs.push_back(static_cast<uint32_t>(batch.args.size()));
        batch.args.push_back({batch.text.size(), args[i].size(), hashText(store.texts, args[i])});
        batch.text.append(args[i]);
    }
    if (batch.atoms.size() == kBatchAtoms || batch.text.size() >= kBatchTextBytes) storeBatch(store);
}

const NameEntry* internsWhileScanning(RelationStore& store, std::string_view name) {
    const NameEntry* entry = lookUpName(*store.intake, name);
    return entry && entry->domains.size() <= kLongTuple ? entry : nullptr;
}

uint32_t internArgument(RelationStore& store, const NameEntry& entry, size_t position, std::string_view text) {
    return keptAt(entry, position) ? intern(store.texts, text) : 0;
}

void addLongAtom(RelationStore& store, std::string_view name, std::span<const std::string_view> head, NarrowIds&& ids) {
    const NameEntry* entry = lookUpName(*store.intake, name);
    if (!entry || !noteAtom(store, *entry, head)) return;
    appendLongAtom(store, *entry, std::move(ids));
}

bool readsArguments(RelationStore& store, std::string_view name) {
    return lookUpName(*store.intake, name) != nullptr;
}

void renameTexts(RelationStore& store, const std::vector<std::pair<std::string, std::string>>& renames) {
    storeBatch(store);
    std::vector<std::pair<uint32_t, uint32_t>> ids;  // sorted by the id renamed
    for (const auto& [from, to] : renames) {
        size_t before = textCount(store.texts);
        uint32_t id = intern(store.texts, from);
        if (id < before && from != to) ids.emplace_back(id, intern(store.texts, to));
    }
    if (ids.empty()) return;
    std::sort(ids.begin(), ids.end());
    auto renamed = [&](uint32_t id) {
        auto at = std::lower_bound(ids.begin(), ids.end(), std::make_pair(id, uint32_t{0}));
        return at != ids.end() && at->first == id ? at->second : id;
    };
    for (Relation& relation : store.relations) {
        TupleList& list = relation.tuples;
        std::vector<uint64_t>().swap(list.seen);  // its bits name the old ids
        for (uint32_t& id : list.elems) id = renamed(id);
        for (LongTuple& tuple : list.longs) {
            NarrowIds ids2;
            for (size_t i = 0; i < tuple.ids.count; ++i) pushId(ids2, renamed(idAt(tuple.ids, i)));
            tuple.ids = std::move(ids2);
        }
    }
}

void finishAtoms(RelationStore& store) {
    storeBatch(store);
    dropIndex(store.texts);
    for (Relation& relation : store.relations) std::vector<uint64_t>().swap(relation.tuples.seen);
}

Relation* findRelation(RelationStore& store, std::string_view name) {
    NameEntry* entry = findEntry(*store.intake, name);
    return entry && entry->relation != kNoId ? &store.relations[entry->relation] : nullptr;
}

TupleRef tupleAt(const TupleList& list, uint32_t k) {
    if (!list.order.empty()) k = list.order[k];
    if (list.ends.empty()) return {{list.elems.data() + size_t{k} * list.arity, list.arity}};
    if (!list.longs.empty()) {
        auto at = std::lower_bound(list.longs.begin(), list.longs.end(), k,
                                   [](const LongTuple& t, uint32_t stored) { return t.stored < stored; });
        if (at != list.longs.end() && at->stored == k) return {{}, &at->ids};
    }
    uint32_t begin = k == 0 ? 0 : list.ends[k - 1];
    return {{list.elems.data() + begin, list.ends[k] - begin}};
}
