// Test helper: the block sizes every in-memory case is read with, so that
// tokens fall across read boundaries at every place.
#pragma once

#include <array>
#include <cstddef>

#include "reader.h"

inline constexpr std::array<size_t, 5> kBlockSizes = {1, 2, 7, 4093, kDefaultBlockSize};
