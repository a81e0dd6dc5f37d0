#include "casefold.h"

#include "utf8.h"

#include <cstring>

namespace dunvari {

std::string FoldCase(std::string_view utf8)
{
    std::string folded(utf8);
    FoldCaseInPlace(folded.data(), folded.size());
    return folded;
}

void FoldCaseInPlace(char *out, std::size_t size)
{
    std::size_t i = 0;
    while (i < size) {
        // Eight ASCII bytes at a time: set 0x20 in each byte from "A" to "Z".
        if (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, out + i, 8);
            constexpr std::uint64_t ones = 0x0101010101010101u;
            constexpr std::uint64_t highs = 0x8080808080808080u;
            if ((word & highs) == 0) {
                const std::uint64_t aboveZ = word + (0x7F - 'Z') * ones;
                const std::uint64_t fromA = word + (0x80 - 'A') * ones;
                word |= ((fromA & ~aboveZ) & highs) >> 2;
                std::memcpy(out + i, &word, 8);
                i += 8;
                continue;
            }
        }
        const auto lead = static_cast<unsigned char>(out[i]);
        if (lead < 0x80) {
            out[i] = static_cast<char>(FoldCodePoint(lead));
            ++i;
            continue;
        }
        const Utf8Char c = DecodeUtf8(std::string_view(out, size), i);
        if (c.length == 2) {
            // A two-byte letter folds to another two-byte letter, so the key keeps its length.
            EncodeUtf8(FoldCodePoint(c.codePoint), out + i);
            i += 2;
        } else {
            // Longer sequences hold no letters that fold here; invalid bytes stay as they are.
            ++i;
        }
    }
}

} // namespace dunvari
