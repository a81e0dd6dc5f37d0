#include "bytebits.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define DUNVARI_X86_64 1
#endif

namespace dunvari {

namespace {

ByteBits OneByOne(const char *bytes)
{
    ByteBits bits;
    for (int i = 0; i < 64; ++i) {
        const char c = bytes[i];
        const char lower = static_cast<char>(c | 0x20);
        const auto bit = [i](bool is) { return static_cast<std::uint64_t>(is) << i; };
        bits.lineEnd |= bit(c == '\n');
        bits.blank |= bit(c == ' ' || c == '\t' || c == '\r');
        bits.backslash |= bit(c == '\\');
        bits.opening |= bit(c == '[');
        bits.closing |= bit(c == ']');
        bits.quote |= bit(c == '"');
        bits.at |= bit(c == '@');
        bits.equals |= bit(c == '=');
        bits.h |= bit(lower == 'h');
        bits.e |= bit(lower == 'e');
        bits.x |= bit(lower == 'x');
    }
    return bits;
}

#if defined(DUNVARI_X86_64)
// Every x86-64 processor has these.
std::uint64_t Is(__m128i in, char c, int at)
{
    return static_cast<std::uint64_t>(
               static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(in, _mm_set1_epi8(c)))))
           << at;
}

ByteBits BySixteen(const char *bytes)
{
    ByteBits bits;
    for (int i = 0; i < 64; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
        const __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
        bits.lineEnd |= Is(v, '\n', i);
        // '\t' and '\r' are the bytes that are '\r' with the bit of 4 set.
        bits.blank |= Is(v, ' ', i) | Is(_mm_or_si128(v, _mm_set1_epi8(4)), '\r', i);
        bits.backslash |= Is(v, '\\', i);
        bits.opening |= Is(v, '[', i);
        bits.closing |= Is(v, ']', i);
        bits.quote |= Is(v, '"', i);
        bits.at |= Is(v, '@', i);
        bits.equals |= Is(v, '=', i);
        bits.h |= Is(lower, 'h', i);
        bits.e |= Is(lower, 'e', i);
        bits.x |= Is(lower, 'x', i);
    }
    return bits;
}

// Most processors have these too, and twice the bytes at a step are a fifth less of the time a
// large file of other keys takes.
[[gnu::target("avx2")]] std::uint64_t Is(__m256i in, char c, int at)
{
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(
               _mm256_movemask_epi8(_mm256_cmpeq_epi8(in, _mm256_set1_epi8(c)))))
           << at;
}

[[gnu::target("avx2")]] ByteBits ByThirtyTwo(const char *bytes)
{
    ByteBits bits;
    for (int i = 0; i < 64; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + i));
        const __m256i lower = _mm256_or_si256(v, _mm256_set1_epi8(0x20));
        bits.lineEnd |= Is(v, '\n', i);
        bits.blank |= Is(v, ' ', i) | Is(_mm256_or_si256(v, _mm256_set1_epi8(4)), '\r', i);
        bits.backslash |= Is(v, '\\', i);
        bits.opening |= Is(v, '[', i);
        bits.closing |= Is(v, ']', i);
        bits.quote |= Is(v, '"', i);
        bits.at |= Is(v, '@', i);
        bits.equals |= Is(v, '=', i);
        bits.h |= Is(lower, 'h', i);
        bits.e |= Is(lower, 'e', i);
        bits.x |= Is(lower, 'x', i);
    }
    return bits;
}
#endif

ByteSteps Widest()
{
#if defined(DUNVARI_X86_64)
    return __builtin_cpu_supports("avx2") ? ByteSteps::ThirtyTwo : ByteSteps::Sixteen;
#else
    return ByteSteps::One;
#endif
}

} // namespace

std::vector<ByteSteps> AvailableByteSteps()
{
    std::vector<ByteSteps> steps{ByteSteps::One};
#if defined(DUNVARI_X86_64)
    steps.push_back(ByteSteps::Sixteen);
    if (Widest() == ByteSteps::ThirtyTwo)
        steps.push_back(ByteSteps::ThirtyTwo);
#endif
    return steps;
}

ByteBits BitsOf(const char *bytes, ByteSteps steps)
{
    switch (steps) {
#if defined(DUNVARI_X86_64)
    case ByteSteps::Sixteen:
        return BySixteen(bytes);
    case ByteSteps::ThirtyTwo:
        return ByThirtyTwo(bytes);
#endif
    default:
        return OneByOne(bytes);
    }
}

ByteBits BitsOf(const char *bytes)
{
    static const ByteSteps widest = Widest();
    return BitsOf(bytes, widest);
}

} // namespace dunvari
