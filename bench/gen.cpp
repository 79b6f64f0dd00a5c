// benchgen: makes the benchmark inputs and checks the programs' outputs.
//   benchgen facts BYTES SEED OUT            fact file; prints its counts
//   benchgen vocab SEED                      declaration words, one a line
//   benchgen answers BYTES ATOMS SEED OUT    solver output; prints its counts
//   benchgen query BYTES ATOMS SEED OUT      the same with a query line
//   benchgen SHAPE BYTES SEED OUT            a newer shape (see shape.cpp); prints
//                                            its counts, writes OUT.words (factconv's
//                                            declaration words, one a line) and
//                                            OUT.stderr (factconv's expected messages)
//   benchgen check-structure FILE [NAME=COUNT...]
//                                            structure file well formed; NAME's
//                                            value line lists COUNT tuples
//   benchgen check-listing FILE LINES ATOMS NAME STATUS
//   benchgen check-digest FILE DIGEST BYTES  the output is the expected report
//   benchgen compare FILE FILE               byte-identical outputs
//   benchgen time REPORT LIMIT CMD...        runs CMD, killed after LIMIT seconds
//                                            (0: none); writes its user and system
//                                            time and peak memory to REPORT; exits
//                                            with CMD's status, 124 when killed
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "answers.h"
#include "checks.h"
#include "facts.h"
#include "measure.h"
#include "shape.h"
#include "sink.h"

namespace {

constexpr int exitOk = 0;
constexpr int exitCheckFailed = 1;
constexpr int exitUsage = 2;

std::uint64_t number(const std::string& text)
{
    std::size_t used = 0;
    unsigned long long n = std::stoull(text, &used);
    if (used != text.size())
        throw std::invalid_argument(text);
    return n;
}

int facts(const std::vector<std::string>& a)
{
    Sink out = openSink(a[4]);
    FactStats st = writeFacts(out, number(a[2]), number(a[3]));
    closeSink(out);
    std::printf("facts=%llu repeats=%llu comments=%llu bytes=%llu\n",
                static_cast<unsigned long long>(st.facts), static_cast<unsigned long long>(st.repeats),
                static_cast<unsigned long long>(st.comments), static_cast<unsigned long long>(out.written));
    return exitOk;
}

int vocab(const std::vector<std::string>& a)
{
    for (const std::string& w : vocabulary(number(a[2])))
        std::printf("%s\n", w.c_str());
    return exitOk;
}

int answers(const std::vector<std::string>& a)
{
    bool query = a[1] == "query";
    Sink out = openSink(a[5]);
    AnswerStats st = writeAnswers(out, number(a[2]), static_cast<std::uint32_t>(number(a[3])),
                                  number(a[4]), query);
    closeSink(out);
    std::printf("lines=%llu sets=%llu atoms=%llu selected=%llu bytes=%llu query=%s\n",
                static_cast<unsigned long long>(st.lines), static_cast<unsigned long long>(st.sets),
                static_cast<unsigned long long>(st.atoms), static_cast<unsigned long long>(st.selected),
                static_cast<unsigned long long>(out.written), st.queryAtom.c_str());
    return exitOk;
}

void writeLines(const std::string& path, const std::vector<std::string>& lines)
{
    Sink out = openSink(path);
    for (const std::string& line : lines) {
        put(out, line);
        put(out, '\n');
    }
    closeSink(out);
}

int shape(ShapeWriter write, const std::vector<std::string>& a)
{
    Sink out = openSink(a[4]);
    ShapeInfo info = write(out, number(a[2]), number(a[3]));
    closeSink(out);
    writeLines(a[4] + ".words", info.words);
    Sink err = openSink(a[4] + ".stderr");
    put(err, info.expectedStderr);
    closeSink(err);
    for (const auto& [key, value] : info.meta)
        std::printf("%s=%s ", key.c_str(), value.c_str());
    std::printf("bytes=%llu\n", static_cast<unsigned long long>(out.written));
    return exitOk;
}

CheckResult structure(const std::vector<std::string>& a)
{
    std::vector<std::pair<std::string, std::uint64_t>> counts;
    for (std::size_t i = 3; i < a.size(); ++i) {
        std::size_t eq = a[i].rfind('=');
        if (eq == std::string::npos)
            throw std::invalid_argument(a[i]);
        counts.emplace_back(a[i].substr(0, eq), number(a[i].substr(eq + 1)));
    }
    return checkStructure(readFile(a[2]), counts);
}

int digest(const std::vector<std::string>& a)
{
    Digest d = digestFile(a[2]);
    if (digestText(d) == a[3] && d.bytes == number(a[4]))
        return exitOk;
    std::fprintf(stderr, "benchgen: %s: %llu bytes, digest %s; expected %s bytes, digest %s\n",
                 a[2].c_str(), static_cast<unsigned long long>(d.bytes), digestText(d).c_str(),
                 a[4].c_str(), a[3].c_str());
    return exitCheckFailed;
}

int report(const std::string& path, const CheckResult& r)
{
    if (!r.error.empty()) {
        std::fprintf(stderr, "benchgen: %s: %s\n", path.c_str(), r.error.c_str());
        return exitCheckFailed;
    }
    std::printf("values=%llu items=%llu\n", static_cast<unsigned long long>(r.values),
                static_cast<unsigned long long>(r.items));
    return exitOk;
}

int compare(const std::vector<std::string>& a)
{
    if (readFile(a[2]) == readFile(a[3]))
        return exitOk;
    std::fprintf(stderr, "benchgen: %s and %s differ\n", a[2].c_str(), a[3].c_str());
    return exitCheckFailed;
}

int timeCommand(const std::vector<std::string>& a)
{
    double limit = std::stod(a[3]);
    Measurement m = measure(std::vector<std::string>(a.begin() + 4, a.end()), limit);
    Sink out = openSink(a[2]);
    char line[160];
    std::snprintf(line, sizeof line, "user=%.6f system=%.6f rss=%ld timeout=%d status=%d\n", m.user,
                  m.system, m.maxRssKb, m.timedOut ? 1 : 0, m.status);
    put(out, line);
    closeSink(out);
    return m.timedOut ? 124 : m.status;
}

int usage()
{
    std::fprintf(stderr, "usage: benchgen facts BYTES SEED OUT | vocab SEED | "
                         "answers|query BYTES ATOMS SEED OUT | %s BYTES SEED OUT | "
                         "check-structure FILE [NAME=COUNT...] | "
                         "check-listing FILE LINES ATOMS NAME STATUS | "
                         "check-digest FILE DIGEST BYTES | compare FILE FILE | "
                         "time REPORT LIMIT CMD...\n",
                 shapeNames().c_str());
    return exitUsage;
}

int run(const std::vector<std::string>& a)
{
    const std::string cmd = a.size() > 1 ? a[1] : "";
    if (cmd == "facts" && a.size() == 5)
        return facts(a);
    if (cmd == "vocab" && a.size() == 3)
        return vocab(a);
    if ((cmd == "answers" || cmd == "query") && a.size() == 6)
        return answers(a);
    if (ShapeWriter write = findShape(cmd); write != nullptr && a.size() == 5)
        return shape(write, a);
    if (cmd == "check-structure" && a.size() >= 3)
        return report(a[2], structure(a));
    if (cmd == "check-digest" && a.size() == 5)
        return digest(a);
    if (cmd == "check-listing" && a.size() == 7)
        return report(a[2], checkListing(readFile(a[2]), number(a[3]), number(a[4]), a[5], a[6]));
    if (cmd == "time" && a.size() >= 5)
        return timeCommand(a);
    if (cmd == "compare" && a.size() == 4)
        return compare(a);
    return usage();
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(std::vector<std::string>(argv, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "benchgen: not a number: %s\n", e.what());
        return exitUsage;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchgen: %s\n", e.what());
        return exitUsage;
    }
}
