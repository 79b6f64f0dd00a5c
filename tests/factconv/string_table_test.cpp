// Interning: one id per distinct text, whatever bytes surround it.
#include "string_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>
#include <string>

namespace {

using namespace std::string_literals;

// Texts of every length up to past two 8-byte words of a sort key,
// read from buffers with different bytes behind them, some with zero bytes
// of their own: equal texts share one id, different ones never do, also
// after the index has grown many times.
TEST(StringTable, OneIdPerDistinctText) {
    StringTable table;
    std::map<std::string, uint32_t> ids;
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
    const std::string junk[] = {std::string(32, '\0'), std::string(32, 'x'), "\xff" + alphabet};
    auto internFrom = [&](const std::string& text, const std::string& behind) {
        std::string buffer = text + behind;
        return intern(table, std::string_view(buffer.data(), text.size()));
    };
    std::vector<std::string> texts;
    for (size_t size = 0; size <= 17; ++size) {
        texts.push_back(alphabet.substr(0, size));
        texts.push_back(alphabet.substr(1, size));
        texts.push_back(std::string(size, '\0'));
        if (size > 0) texts.push_back(alphabet.substr(0, size - 1) + "\0"s);
    }
    for (int i = 0; i < 5000; ++i) texts.push_back(std::string("t").append(std::to_string(i)));
    for (const std::string& behind : junk) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(text);
            uint32_t id = internFrom(text, behind);
            auto [at, added] = ids.emplace(text, id);
            EXPECT_EQ(at->second, id);
            EXPECT_EQ(textOf(table, id), text);
        }
    }
    EXPECT_EQ(textCount(table), ids.size());
}

// The index doubles, and a probe run goes round from its last slot to its
// first. With the key known, texts are chosen whose homes are the
// last slots of the index both before and after it doubles, so that their
// run comes round before the index grows and again while it grows. Every
// text must keep its id through the growth.
TEST(StringTable, RunsThatComeRoundSurviveTheGrowth) {
    const HashKey key{0x0123456789abcdefull, 0xfedcba9876543210ull};
    for (size_t last : {size_t{8}, size_t{40}}) {
        SCOPED_TRACE("texts at the end: " + std::to_string(last));
        StringTable table = tableWithHashKey(key);
        std::vector<std::string> texts;
        for (int i = 0; texts.size() < last; ++i) {
            std::string text = "end" + std::to_string(i);
            if ((keyedHash(key, text) & 2047) >= 2048 - last / 2) texts.push_back(text);
        }
        for (int i = 0; texts.size() < 3000; ++i) texts.push_back("label-" + std::to_string(i));
        for (uint32_t id = 0; id < texts.size(); ++id) ASSERT_EQ(intern(table, texts[id]), id) << texts[id];
        for (uint32_t id = 0; id < texts.size(); ++id) {
            ASSERT_EQ(intern(table, texts[id]), id) << texts[id];
            ASSERT_EQ(textOf(table, id), texts[id]);
        }
        EXPECT_EQ(textCount(table), texts.size());
    }
}

// The prefetch of a text's stored copy guesses the copy from the index: it
// must name the very text for every interned text (else the batch waits for
// memory again, with no output to show it), and nothing for one not stored.
TEST(StringTable, CopyOfNamesTheStoredText) {
    StringTable table;
    std::map<std::string, uint32_t> ids;
    for (int i = 0; i < 3000; ++i) {
        std::string text = (i % 3 == 0 ? "n" : "label-") + std::to_string(i);
        ids[text] = intern(table, text);
    }
    for (const auto& [text, id] : ids) {
        SCOPED_TRACE(text);
        uint32_t copy = copyOf(table, text, hashText(table, text));
        EXPECT_EQ(copy, id);
        prefetchOffsets(table, copy);
        prefetchCopy(table, copy);
    }
    EXPECT_EQ(copyOf(table, "label-absent", hashText(table, "label-absent")), kNoId);
}

// copyText moves a short text with one fixed-size read past its end: every
// text, the last one above all, keeps that many readable bytes behind it
// while the arena grows. And what it writes is the text, and beyond the
// text never more than the fixed size, nor more than the room it was given.
TEST(StringTable, CopyTextAndTheSlackBehindEveryText) {
    StringTable table;
    std::mt19937 random(3);
    std::vector<std::string> texts;
    std::set<std::string> seen;
    while (texts.size() < 20000) {
        std::string text(random() % 41, 'a');
        for (char& c : text) c = static_cast<char>(random() % 256);
        if (!seen.insert(text).second) continue;
        uint32_t id = intern(table, text);
        ASSERT_EQ(id, texts.size());
        texts.push_back(text);
        ASSERT_GE(readableBehind(table, id), kTextSlack) << "after text " << id;
    }
    for (uint32_t id = 0; id < texts.size(); ++id) {
        const std::string& text = texts[id];
        for (size_t room : {text.size(), text.size() + kTextSlack}) {
            std::string buffer(text.size() + 2 * kTextSlack, '#');
            ASSERT_EQ(copyText(buffer.data(), room, table, id), text.size());
            ASSERT_EQ(buffer.substr(0, text.size()), text);
            size_t written = std::min(room, std::max(text.size(), kTextSlack));
            ASSERT_EQ(buffer.substr(written), std::string(buffer.size() - written, '#')) << "text " << id;
        }
    }
}

// The index places texts by a hash keyed per table: a fixed key would let
// an input of crafted texts pile up in one probe run. Keys drawn twice
// differ, and so do the hashes of one text under them.
TEST(StringTable, HashKeysDifferBetweenTables) {
    StringTable first, second;
    HashKey a = hashKeyOf(first), b = hashKeyOf(second);
    EXPECT_FALSE(a.k0 == b.k0 && a.k1 == b.k1);
    EXPECT_NE(a.k0, 0u);
    EXPECT_NE(hashText(first, "Label_0001"), hashText(second, "Label_0001"));
    HashKey c = randomHashKey(), d = randomHashKey();
    EXPECT_FALSE(c.k0 == d.k0 && c.k1 == d.k1);
}

}  // namespace
