// Output checks for the benchmark harness.
#include "checks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <map>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

std::string at(std::uint64_t line, const std::string& what)
{
    return "line " + std::to_string(line) + ": " + what;
}

// One element of a tuple list, from pos: a string literal up to its closing
// quote (a backslash escapes the next byte), or a word up to the next ",",
// ";", "->" or blank (no word holds one). Returns false for a string without its closing quote.
bool element(std::string_view list, std::size_t& pos, std::string& out)
{
    // The element keeps its quotes and backslashes as they stand, and a word is empty when pos
    // already sits on a stop byte.
    std::size_t start = pos;
    if (pos < list.size() && list[pos] == '"') {
        for (++pos; pos < list.size() && list[pos] != '"'; ++pos)
            if (list[pos] == '\\')
                ++pos;
        // A trailing backslash can step pos past the end; that case also lands here and counts as
        // an unclosed string.
        if (pos >= list.size())
            return false;
        ++pos;
    } else {
        while (pos < list.size() && list[pos] != ',' && list[pos] != ';' && list[pos] != ' '
               && list.compare(pos, 2, "->") != 0)
            ++pos;
    }
    out.assign(list.substr(start, pos - start));
    return true;
}

// Parses the tuples between the braces of a set ("A,B; C") or a map
// ("A,B->C;D->E;") and checks that they ascend strictly. Returns the number
// of tuples, or -1 with `why` set.
long tuples(std::string_view list, bool map, std::string& why)
{
    // prev holds the last finished tuple for the order check; vectors of strings compare element
    // by element, so a tuple that is a prefix of a longer one sorts first.
    std::vector<std::string> prev, cur;
    std::string elem;
    long count = 0;
    std::size_t pos = 0;
    // For a set the loop runs at least once, so an empty list yields one tuple holding one empty
    // word; a map stops as soon as pos reaches the end.
    while (pos < list.size() || (!map && count == 0)) {
        cur.clear();
        for (;;) {
            if (!element(list, pos, elem)) {
                why = "string without its closing quote";
                return -1;
            }
            cur.push_back(elem);
            if (list.compare(pos, 1, ",") == 0) {
                ++pos;
            } else if (map && list.compare(pos, 2, "->") == 0) {
                pos += 2;
                // A map value must be followed directly by ";", so "A->B;C->D;" gives the tuples
                // [A,B] and [C,D], while a missing final ";" fails.
                if (!element(list, pos, elem) || list.compare(pos, 1, ";") != 0) {
                    why = "map tuple without its \";\"";
                    return -1;
                }
                cur.push_back(elem);
                ++pos;
                break;
            } else if (!map && (pos == list.size() || list.compare(pos, 2, "; ") == 0)) {
                // In "A,B; C", after B pos skips both bytes of "; "; after C it already equals the
                // size and stays there.
                pos = pos == list.size() ? pos : pos + 2;
                break;
            } else {
                why = "unexpected \"" + std::string(list.substr(pos, 10)) + "\" in a tuple";
                return -1;
            }
        }
        // Strict order also rejects duplicates: "A; A" fails on its second tuple.
        if (count > 0 && !(prev < cur)) {
            why = "tuples not strictly ascending";
            return -1;
        }
        prev.swap(cur);
        ++count;
        // Sets leave here once a tuple reaches the end; maps leave through the loop condition.
        if (!map && pos == list.size())
            break;
    }
    return count;
}

// Whether a "->" stands outside every string literal of list.
bool mapForm(std::string_view list)
{
    // Inside a string a backslash skips the next byte, so an escaped quote does not end the string
    // and a quoted "->" does not count.
    bool quoted = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (quoted && list[i] == '\\')
            ++i;
        else if (list[i] == '"')
            quoted = !quoted;
        else if (!quoted && list.compare(i, 2, "->") == 0)
            return true;
    }
    return false;
}

// Checks one "Name = value" line; adds its tuples to r and returns their
// number (0 for the empty form), or -1 with r.error set.
long valueLine(std::string_view line, std::uint64_t n, CheckResult& r)
{
    std::size_t eq = line.find(" = ");
    // eq == 0 rejects a line with no name before " = ".
    if (eq == std::string_view::npos || eq == 0) {
        r.error = at(n, "not a value line: " + std::string(line.substr(0, 80)));
        return -1;
    }
    std::string_view value = line.substr(eq + 3);
    // values counts every line that passes the " = " test, even when its value then fails.
    ++r.values;
    // A value not starting with a brace must be exactly one element, such as "n = 5" or "s = \"x
    // y\"", and counts as one item.
    if (value.empty() || value.front() != '{') {
        std::size_t pos = 0;
        std::string elem;
        if (value.empty() || !element(value, pos, elem) || pos != value.size()) {
            r.error = at(n, "not one element: " + std::string(line.substr(0, 80)));
            return -1;
        }
        r.items += 1; // constant form
        return 1;
    }
    if (value.back() != '}') {
        r.error = at(n, "set without its closing brace");
        return -1;
    }
    std::string_view inner = value.substr(1, value.size() - 2);
    // " { }" leaves the inner " ", the empty form with no tuples; "{A; B}" leaves "A; B", two
    // tuples.
    if (inner == " ")
        return 0;
    std::string why;
    long count = tuples(inner, mapForm(inner), why);
    if (count < 0) {
        r.error = at(n, why + " in " + std::string(line.substr(0, eq)));
        return -1;
    }
    r.items += static_cast<std::uint64_t>(count);
    return count;
}

} // namespace

CheckResult checkStructure(const std::string& text)
{
    return checkStructure(text, {});
}

CheckResult checkStructure(const std::string& text,
                           const std::vector<std::pair<std::string, std::uint64_t>>& counts)
{
    CheckResult r;
    // The first line must be "Data:"; later "Data:" lines outside a partial section are skipped.
    if (text.rfind("Data:\n", 0) != 0) {
        r.error = "does not start with \"Data:\"";
        return r;
    }
    // emplace keeps the first count seen for a name, so a later line with the same name neither
    // replaces it nor fails.
    std::map<std::string, long, std::less<>> found; // tuples of each name's first line
    std::size_t pos = 0;
    std::uint64_t n = 0;
    // After "Partial:" (1) the next line is parsed as a value line even if it reads "Data:", which
    // then fails; " { }" (2) and "Data:" (3) must follow exactly before the state returns to 0.
    int partial = 0; // lines seen since "Partial:": value, " { }", "Data:"
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            // Every line, the last included, must end in a newline; n + 1 is the number of the
            // unterminated line.
            r.error = at(n + 1, "no line end");
            return r;
        }
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        ++n;
        if (partial == 2 || partial == 3) {
            const char* want = partial == 2 ? " { }" : "Data:";
            if (line != want) {
                r.error = at(n, std::string("expected \"") + want + "\" after a partial value");
                return r;
            }
            partial = partial == 2 ? 3 : 0;
        } else if (line == "Partial:" && partial == 0) {
            partial = 1;
        } else if (line != "Data:" || partial == 1) {
            long count = valueLine(line, n, r);
            if (count < 0)
                return r;
            found.emplace(std::string(line.substr(0, line.find(" = "))), count);
            partial = partial == 1 ? 2 : 0;
        }
    }
    if (partial != 0) {
        r.error = "ends inside a partial section";
        return r;
    }
    // Each expected name needs a value line with exactly that tuple count; names found but absent
    // from counts are ignored.
    for (const auto& [name, want] : counts) {
        auto it = found.find(name);
        if (it == found.end()) {
            r.error = "no value line for " + name;
            return r;
        }
        if (static_cast<std::uint64_t>(it->second) != want) {
            r.error = name + ": " + std::to_string(it->second) + " tuples, expected " + std::to_string(want);
            return r;
        }
    }
    return r;
}

CheckResult checkListing(const std::string& text, std::uint64_t lines, std::uint64_t atoms,
                         const std::string& name, const std::string& status)
{
    CheckResult r;
    // An atom with arguments begins with name and "(", one without equals name exactly; for name
    // "p", the line "p(1). p. " holds two atoms.
    const std::string prefix = name + "(";
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            r.error = "last line has no line end";
            return r;
        }
        ++r.values;
        // The line whose newline is the last byte of text is the status line; it counts toward
        // values but is not scanned for atoms.
        if (end + 1 == text.size()) {
            std::string_view last(text.data() + pos, end - pos);
            if (last != status)
                r.error = "last line is \"" + std::string(last.substr(0, 80)) + "\", expected \"" + status + "\"";
            break;
        }
        // Every other line is a run of "atom. " with the selected name.
        for (std::size_t a = pos; a < end;) {
            // Each atom ends at the next ". "; if that lies beyond this line's end, the atom
            // fails.
            std::size_t stop = text.find(". ", a);
            bool named = stop < end && (text.compare(a, prefix.size(), prefix) == 0
                                        || text.compare(a, stop - a, name) == 0);
            if (!named) {
                r.error = "line " + std::to_string(r.values) + ": not a listed " + name + " atom";
                return r;
            }
            ++r.items;
            a = stop + 2;
        }
        pos = end + 1;
    }
    // A status-line mismatch is reported ahead of the line and atom counts; empty text passes only
    // when both expected counts are zero.
    if (r.error.empty() && r.values != lines)
        r.error = std::to_string(r.values) + " lines, expected " + std::to_string(lines);
    else if (r.error.empty() && r.items != atoms)
        r.error = std::to_string(r.items) + " atoms listed, expected " + std::to_string(atoms);
    return r;
}

namespace {

// Hands every block of the file at path to use, in order; reads that a
// signal interrupted are repeated.
template <typename Use>
void forEachBlock(const std::string& path, Use use)
{
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        throw std::runtime_error(path + ": " + std::strerror(errno));
    // One 1 MiB buffer is reused for every read, so use sees each view only until it returns and
    // must copy what it keeps.
    std::vector<char> block(1 << 20);
    for (;;) {
        ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // errno is saved first because close could overwrite it.
            int e = errno;
            ::close(fd);
            throw std::runtime_error(path + ": " + std::strerror(e));
        }
        if (n == 0)
            break;
        use(std::string_view(block.data(), static_cast<std::size_t>(n)));
    }
    ::close(fd);
}

} // namespace

std::string readFile(const std::string& path)
{
    std::string text;
    forEachBlock(path, [&](std::string_view block) { text.append(block); });
    return text;
}

void feed(Digest& d, std::string_view text)
{
    // Each byte is XORed in before the multiply, so byte order matters; as all state lives in d,
    // feeding a text in pieces gives the same digest as feeding it whole.
    for (unsigned char c : text) {
        d.hash ^= c;
        d.hash *= 0x100000001b3ULL;
    }
    d.bytes += text.size();
}

std::string digestText(const Digest& d)
{
    // Sixteen zero-padded hex digits plus the terminating NUL.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(d.hash));
    return hex;
}

Digest digestFile(const std::string& path)
{
    Digest d;
    // Blocks go straight into the digest, so unlike readFile the file is never held whole in
    // memory.
    forEachBlock(path, [&](std::string_view block) { feed(d, block); });
    return d;
}
