#pragma once

// Which of 64 bytes of a registry file are each of the bytes its lines are judged by, a bit for
// each, so that a file of many short lines is judged without a branch for each line.

#include <cstdint>
#include <vector>

namespace dunvari {

struct ByteBits
{
    std::uint64_t lineEnd = 0;
    // ' ', '\t' and '\r'.
    std::uint64_t blank = 0;
    std::uint64_t backslash = 0;
    std::uint64_t opening = 0;
    std::uint64_t closing = 0;
    std::uint64_t quote = 0;
    std::uint64_t at = 0;
    std::uint64_t equals = 0;
    // The letters of "hex" in either case.
    std::uint64_t h = 0;
    std::uint64_t e = 0;
    std::uint64_t x = 0;

    bool operator==(const ByteBits &) const = default;
};

/// The ways this processor has of finding them, the widest last: a byte at a time, 16 and 32.
enum class ByteSteps
{
    One,
    Sixteen,
    ThirtyTwo
};
std::vector<ByteSteps> AvailableByteSteps();

/// The bits of the 64 bytes at bytes (bit i for byte i), found the given way, or by default the
/// widest.
ByteBits BitsOf(const char *bytes, ByteSteps steps);
ByteBits BitsOf(const char *bytes);

} // namespace dunvari
