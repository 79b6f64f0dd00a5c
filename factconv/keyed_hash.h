// The one hash of texts in factconv: keyed by random bits drawn per run, so
// that no input can be made of texts that collide.
#pragma once

#include <cstdint>
#include <string_view>

struct HashKey {
    uint64_t k0 = 0;
    uint64_t k1 = 0;
};

// 128 random bits from the system.
HashKey randomHashKey();

// A 64-bit keyed hash of the whole text (SipHash-1-3): without the key,
// texts that collide cannot be told from any others.
uint64_t keyedHash(const HashKey& key, std::string_view text);
