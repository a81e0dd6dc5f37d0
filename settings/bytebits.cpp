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
// Each kind as the bytes that equal one byte once another's bits are set in them: the letters
// of "hex" with the bit of lower case, and '\t' and '\r', the blanks besides ' ', as '\r' with
// the bit of 4.
struct Kind
{
    std::uint64_t ByteBits::*bits;
    char byte;
    char set;
};
constexpr Kind kKinds[] = {
    {&ByteBits::lineEnd, '\n', 0},   {&ByteBits::blank, ' ', 0},   {&ByteBits::blank, '\r', 4},
    {&ByteBits::backslash, '\\', 0}, {&ByteBits::opening, '[', 0}, {&ByteBits::closing, ']', 0},
    {&ByteBits::quote, '"', 0},      {&ByteBits::at, '@', 0},      {&ByteBits::equals, '=', 0},
    {&ByteBits::h, 'h', 0x20},       {&ByteBits::e, 'e', 0x20},    {&ByteBits::x, 'x', 0x20},
};

// Every x86-64 processor has these.
ByteBits BySixteen(const char *bytes)
{
    ByteBits bits;
    for (int i = 0; i < 64; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
        for (const Kind &kind : kKinds) {
            const __m128i in = _mm_or_si128(v, _mm_set1_epi8(kind.set));
            const auto found = static_cast<std::uint16_t>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(in, _mm_set1_epi8(kind.byte))));
            bits.*kind.bits |= std::uint64_t{found} << i;
        }
    }
    return bits;
}

// Most processors have these too, and twice the bytes at a step are a fifth less of the time a
// large file of other keys takes.
[[gnu::target("avx2")]] ByteBits ByThirtyTwo(const char *bytes)
{
    ByteBits bits;
    for (int i = 0; i < 64; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + i));
        for (const Kind &kind : kKinds) {
            const __m256i in = _mm256_or_si256(v, _mm256_set1_epi8(kind.set));
            const auto found = static_cast<std::uint32_t>(
                _mm256_movemask_epi8(_mm256_cmpeq_epi8(in, _mm256_set1_epi8(kind.byte))));
            bits.*kind.bits |= std::uint64_t{found} << i;
        }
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
