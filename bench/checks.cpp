// Output checks for the benchmark harness. Tuple order is byte order of the
// joined text here: every element byte sorts above the "," that joins them.
#include "checks.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

namespace {

std::string at(std::uint64_t line, const std::string& what)
{
    return "line " + std::to_string(line) + ": " + what;
}

// Splits `list` at `sep` and checks the pieces ascend strictly; a map's
// "->" counts as a ",". Returns the number of pieces, or -1 on disorder.
long ascending(std::string_view list, std::string_view sep, bool map)
{
    std::string prev, cur;
    long count = 0;
    std::size_t pos = 0;
    while (pos <= list.size()) {
        std::size_t end = list.find(sep, pos);
        if (end == std::string_view::npos)
            end = list.size();
        std::string_view piece = list.substr(pos, end - pos);
        pos = end + sep.size();
        if (map && piece.empty() && pos > list.size())
            break; // the ";" after the last map tuple
        std::size_t arrow = map ? piece.rfind("->") : std::string_view::npos;
        if (arrow == std::string_view::npos) {
            cur.assign(piece);
        } else {
            cur.assign(piece.substr(0, arrow));
            cur.push_back(',');
            cur.append(piece.substr(arrow + 2));
        }
        if (count > 0 && !(prev < cur))
            return -1;
        prev.swap(cur);
        ++count;
    }
    return count;
}

// Checks one "Name = value" line; adds its tuples to r.
bool valueLine(std::string_view line, std::uint64_t n, CheckResult& r)
{
    std::size_t eq = line.find(" = ");
    if (eq == std::string_view::npos || eq == 0) {
        r.error = at(n, "not a value line: " + std::string(line.substr(0, 80)));
        return false;
    }
    std::string_view value = line.substr(eq + 3);
    ++r.values;
    if (value.empty() || value.front() != '{') {
        r.items += 1; // constant form
        return true;
    }
    if (value.back() != '}') {
        r.error = at(n, "set without its closing brace");
        return false;
    }
    std::string_view inner = value.substr(1, value.size() - 2);
    if (inner == " ")
        return true;
    bool map = inner.find("->") != std::string_view::npos;
    long count = map ? ascending(inner, ";", true) : ascending(inner, "; ", false);
    if (count < 0) {
        r.error = at(n, "tuples not strictly ascending in " + std::string(line.substr(0, eq)));
        return false;
    }
    r.items += static_cast<std::uint64_t>(count);
    return true;
}

} // namespace

CheckResult checkStructure(const std::string& text)
{
    CheckResult r;
    if (text.rfind("Data:\n", 0) != 0) {
        r.error = "does not start with \"Data:\"";
        return r;
    }
    std::size_t pos = 0;
    std::uint64_t n = 0;
    int partial = 0; // lines seen since "Partial:": value, " { }", "Data:"
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            r.error = at(n + 1, "no line end");
            return r;
        }
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        ++n;
        if (partial == 1) {
            if (!valueLine(line, n, r))
                return r;
            partial = 2;
        } else if (partial == 2 || partial == 3) {
            const char* want = partial == 2 ? " { }" : "Data:";
            if (line != want) {
                r.error = at(n, std::string("expected \"") + want + "\" after a partial value");
                return r;
            }
            partial = partial == 2 ? 3 : 0;
        } else if (line == "Partial:") {
            partial = 1;
        } else if (line != "Data:" && !valueLine(line, n, r)) {
            return r;
        }
    }
    if (partial != 0)
        r.error = "ends inside a partial section";
    return r;
}

CheckResult checkListing(const std::string& text, std::uint64_t lines, std::uint64_t atoms,
                         const std::string& name, const std::string& status)
{
    CheckResult r;
    const std::string prefix = name + "(";
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            r.error = "last line has no line end";
            return r;
        }
        ++r.values;
        if (end + 1 == text.size()) {
            std::string_view last(text.data() + pos, end - pos);
            if (last != status)
                r.error = "last line is \"" + std::string(last.substr(0, 80)) + "\", expected \"" + status + "\"";
            break;
        }
        // Every other line is a run of "atom. " with the selected name.
        for (std::size_t a = pos; a < end;) {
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
    if (r.error.empty() && r.values != lines)
        r.error = std::to_string(r.values) + " lines, expected " + std::to_string(lines);
    else if (r.error.empty() && r.items != atoms)
        r.error = std::to_string(r.items) + " atoms listed, expected " + std::to_string(atoms);
    return r;
}

std::string readFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        throw std::runtime_error(path + ": " + std::strerror(errno));
    std::string text;
    char block[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int e = errno;
            ::close(fd);
            throw std::runtime_error(path + ": " + std::strerror(e));
        }
        if (n == 0)
            break;
        text.append(block, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}
