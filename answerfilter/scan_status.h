// Why a scan stopped before the end of its input, and the fixed text that
// says so on standard error. Both programs print the same two texts, so the
// words live in one mirrored place rather than in each scanner.
#pragma once

enum class ScanStatus { ok, readFailed, bufferOverflow };

// The fatal message of a status other than ok; empty for ok.
const char* scanMessage(ScanStatus status);
