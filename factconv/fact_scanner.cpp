// Longest-match scanning of facts over a growing buffer, block by block.
#include "fact_scanner.h"

#include <cstring>
#include <new>

#include "byte_class.h"

namespace {

// Room behind the input and behind the pending texts for fixed-size moves
// and key loads that reach past the end of a match.
constexpr size_t kPadding = 16;

// Reads one more block behind lim, keeping the bytes from mark on (the match
// in progress); earlier bytes are dropped and the buffer grows only when the
// match itself fills it. Returns false at the end of the input or on failure.
bool refill(Scanner& s) {
    if (s.atEnd) return false;
    size_t block = s.yyin.blockSize;
    if (s.capacity - s.lim < block && s.mark > 0) {
        std::memmove(s.buffer.get(), s.buffer.get() + s.mark, s.lim - s.mark);
        s.pos -= s.mark;
        s.lim -= s.mark;
        s.mark = 0;
        s.buffer[s.lim] = 0;
    }
    if (s.capacity - s.lim < block) {
        size_t size = s.capacity * 2;
        while (size - s.lim < block) size *= 2;
        char* grown = new (std::nothrow) char[size + kPadding];
        if (!grown) {
            s.status = ScanStatus::bufferOverflow;
            s.atEnd = true;
            return false;
        }
        std::memcpy(grown, s.buffer.get(), s.lim + 1);
        s.buffer.reset(grown);
        s.capacity = size;
    }
    long n = readBlock(s.yyin, s.buffer.get() + s.lim);
    if (n <= 0) {
        if (n < 0) s.status = ScanStatus::readFailed;
        s.atEnd = true;
        return false;
    }
    s.lim += static_cast<size_t>(n);
    s.buffer[s.lim] = 0;
    return true;
}

// Makes at least `count` bytes from pos available; false when the input ends first.
bool ensureAhead(Scanner& s, size_t count) {
    while (s.lim - s.pos < count) {
        if (!refill(s)) return false;
    }
    return true;
}

// The zero byte at lim ends every run: only there is a refill checked for.
template <bool (*inClass)(char)>
void skipWhile(Scanner& s) {
    for (;;) {
        const char* bytes = s.buffer.get();
        size_t p = s.pos;
        while (inClass(bytes[p])) ++p;
        s.pos = p;
        if (p < s.lim || !refill(s)) return;
    }
}

std::string_view matched(const Scanner& s) {
    return std::string_view(s.buffer.get() + s.mark, s.pos - s.mark);
}

// Whether the atom name `raw`, as read, is `stored` once capitalised.
bool sameName(std::string_view stored, std::string_view raw) {
    return stored.size() == raw.size() && stored[0] == raw[0] - 32 &&
           std::memcmp(stored.data() + 1, raw.data() + 1, raw.size() - 1) == 0;
}

// INITIAL: a lower-case letter followed by name bytes.
void scanAtomName(Scanner& s, RelationStore& store) {
    s.mark = s.pos++;
    skipWhile<isNameByte>(s);
    std::string_view raw = matched(s);
    // Facts of one predicate tend to come in runs: skip the lookup then.
    if (store.current == kNoId || !sameName(textOf(store.strings, store.current), raw)) {
        // Name bytes are never zero, and the input buffer has room behind them.
        TextKey key = textKeyPadded(raw.data(), raw.size());
        RecentName& recent = s.recentNames[mixKey(key.word) & (kRecentNames - 1)];
        if (recent.id != kNoId && recent.key.word == key.word && recent.key.hashed == key.hashed &&
            sameName(textOf(store.strings, recent.id), raw)) {
            store.current = recent.id;
        } else {
            store.current = intern(store.strings, upperCase(raw, s.scratch));
            recent = {key, store.current};
        }
    }
    s.condition = Condition::ARGS;
}

// Copies the match to the pending texts, with room for a key load behind it.
char* copyMatch(Scanner& s) {
    PendingAtoms& p = s.pending;
    size_t at = p.text.size(), n = s.pos - s.mark;
    p.text.reserve(at + n + kPadding);
    char* copy = p.text.data() + at;
    const char* from = s.buffer.get() + s.mark;
    // Both sides have kPadding bytes of room: a short match is copied with
    // one fixed-size move.
    if (n <= kPadding) {
        std::memcpy(copy, from, kPadding);
    } else {
        std::memcpy(copy, from, n);
    }
    p.text.setSize(at + n);
    return copy;
}

// ARGS: one or more name bytes, or digits ".." digits when that is longer.
void scanArgument(Scanner& s, RelationStore& store) {
    s.mark = s.pos;
    bool range = false;
    if (isDigitByte(s.buffer[s.pos])) {
        skipWhile<isDigitByte>(s);
        if (ensureAhead(s, 3) && s.buffer[s.pos] == '.' && s.buffer[s.pos + 1] == '.' &&
            isDigitByte(s.buffer[s.pos + 2])) {
            s.pos += 2;
            skipWhile<isDigitByte>(s);
            range = true;
        }
    }
    // Without a complete range the name run goes on after the digits; a
    // failed range leaves pos on the first '.', which is no name byte.
    if (!range) skipWhile<isNameByte>(s);
    // Copied as matched and capitalised in place: no scratch copy.
    char* text = copyMatch(s);
    size_t size = s.pos - s.mark;
    if (!range && isLowerByte(text[0])) text[0] = static_cast<char>(text[0] - 32);
    // Arguments are name bytes, digits and dots: never a zero byte.
    TextKey key = textKeyPadded(text, size);
    prefetchText(store.strings, key);
    PendingAtoms& p = s.pending;
    p.ends.push_back(static_cast<uint32_t>(p.text.size()));
    p.keys.push_back(key);
}

// Stores the pending closed atoms in order, as insertTuple would have one
// by one.
void storePending(Scanner& s, RelationStore& store) {
    PendingAtoms& p = s.pending;
    size_t arg = 0;
    uint32_t start = 0;
    for (size_t a = 0; a < p.names.size(); ++a) {
        store.currel.clear();
        for (uint32_t k = 0; k < p.counts[a]; ++k, ++arg) {
            std::string_view text(p.text.data() + start, p.ends[arg] - start);
            store.currel.push_back(internKeyed(store.strings, text, p.keys[arg]));
            start = p.ends[arg];
        }
        store.current = p.names[a];
        insertTuple(store);
    }
    store.currel.clear();
    // Arguments of an atom still open stay pending.
    size_t rest = p.text.size() - start;
    if (rest > 0) std::memmove(p.text.data(), p.text.data() + start, rest);
    p.text.truncate(rest);
    p.ends.erase(p.ends.begin(), p.ends.begin() + static_cast<std::ptrdiff_t>(arg));
    for (uint32_t& e : p.ends) e -= start;
    p.keys.erase(p.keys.begin(), p.keys.begin() + static_cast<std::ptrdiff_t>(arg));
    p.names.clear();
    p.counts.clear();
    p.closedArgs = 0;
}

// INITIAL: "%" up to and including a newline. Without a newline before the
// end of the input the match falls back to skipping the "%" alone.
void scanComment(Scanner& s) {
    s.mark = s.pos++;
    for (;;) {
        const char* bytes = s.buffer.get();
        const void* newline = std::memchr(bytes + s.pos, '\n', s.lim - s.pos);
        if (newline) {
            s.pos = static_cast<size_t>(static_cast<const char*>(newline) - bytes) + 1;
            return;
        }
        s.pos = s.lim;
        if (!refill(s)) break;
    }
    s.noNewlineToEnd = true;
    s.pos = s.mark + 1;
}

void closeAtom(Scanner& s, RelationStore& store) {
    ++s.pos;
    PendingAtoms& p = s.pending;
    p.names.push_back(store.current);
    p.counts.push_back(static_cast<uint32_t>(p.ends.size() - p.closedArgs));
    p.closedArgs = p.ends.size();
    if (p.names.size() >= 64) storePending(s, store);
    s.condition = Condition::INITIAL;
}

}  // namespace

Scanner makeScanner(Reader reader) {
    Scanner s;
    s.yyin = reader;
    s.capacity = 2 * reader.blockSize;
    s.buffer = std::make_unique<char[]>(s.capacity + kPadding);
    return s;
}

ScanStatus yylex(Scanner& s, RelationStore& store) {
    for (;;) {
        // Newlines, punctuation and any other byte that starts nothing in
        // this condition are skipped in one tight run.
        uint8_t stop = s.condition == Condition::INITIAL ? kInitialStop : kArgsStop;
        const char* bytes = s.buffer.get();
        size_t p = s.pos;
        while (!(kByteClass[static_cast<unsigned char>(bytes[p])] & stop)) ++p;
        s.pos = p;
        if (p == s.lim) {
            s.mark = p;
            if (!refill(s)) break;
            continue;
        }
        char c = bytes[p];
        if (c == 0) {
            ++s.pos;  // a zero byte of the input starts nothing
        } else if (s.condition == Condition::INITIAL) {
            if (c != '%') {
                scanAtomName(s, store);
            } else if (!s.noNewlineToEnd) {
                scanComment(s);
            } else {
                ++s.pos;
            }
        } else if (c == ')') {
            closeAtom(s, store);
        } else {
            scanArgument(s, store);
        }
    }
    // An atom still open at the end is dropped; what it read is left in
    // currel, as a scanner that stores each atom at once would leave it.
    uint32_t name = store.current;
    storePending(s, store);
    store.current = name;
    for (size_t k = 0, start = 0; k < s.pending.ends.size(); start = s.pending.ends[k++]) {
        std::string_view text(s.pending.text.data() + start, s.pending.ends[k] - start);
        store.currel.push_back(intern(store.strings, text));
    }
    return s.status;
}

const char* scanMessage(ScanStatus status) {
    switch (status) {
        case ScanStatus::readFailed: return "input in flex scanner failed";
        case ScanStatus::bufferOverflow: return "fatal error - scanner input buffer overflow";
        case ScanStatus::ok: break;
    }
    return "";
}

std::string_view upperCase(std::string_view yytext, std::string& scratch) {
    if (yytext.empty() || !isLowerByte(yytext[0])) return yytext;
    scratch.assign(yytext);
    scratch[0] = static_cast<char>(scratch[0] - 32);
    return scratch;
}
