// What a generator of the newer benchmark shapes reports about the file it
// wrote, beside the file itself.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sink.h"

struct ShapeInfo {
    // factconv's declaration words for the file; empty for solver output.
    std::vector<std::string> words;
    // Counts and expectations, printed as key=value (no blanks in a value).
    std::vector<std::pair<std::string, std::string>> meta;
    // What factconv must write to standard error for the file ("" for nothing).
    std::string expectedStderr;
};

// Adds key=value to info.meta.
void addMeta(ShapeInfo& info, const std::string& key, const std::string& value);
void addMeta(ShapeInfo& info, const std::string& key, std::uint64_t value);

// A generator: writes about `bytes` bytes to out, the same for the same seed.
using ShapeWriter = ShapeInfo (*)(Sink& out, std::uint64_t bytes, std::uint64_t seed);

// The generator registered under name, or nullptr.
ShapeWriter findShape(const std::string& name);

// The names of all registered shapes, for the usage line.
std::string shapeNames();
