// Feeds any bytes to the registry file reader, the section it adds and the integer text reader,
// and checks them against a reading of the whole file for every input.
#include "regfile.h"
#include "regfileoracle.h"
#include "settingsstore.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>

namespace {

// Without its root, as HasKey and SectionFor take it; the maps hold folded names, so direct
// lookups fold it first.
constexpr std::string_view kKey = "SOFTWARE\\Orrimet\\Dunvari\\1.0";

// Aborts in every build, unlike assert under NDEBUG, and libFuzzer reports the abort with the
// input that led to it.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A second reading of the integer text rules, written independently of the one under test.
std::optional<std::int32_t> ReferenceInteger(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    const std::string s(text);
    static const std::regex decimal("^ *([+-]?)0*([0-9]+)$");
    static const std::regex hexadecimal("^ *(\\$|x|X|0x|0X)0*([0-9A-Fa-f]*)$");
    std::smatch m;
    if (std::regex_match(s, m, decimal)) {
        const std::string digits = m[2];
        // No 32-bit number has more than ten digits once leading zeros are gone, and the limit
        // keeps std::stoll from throwing.
        if (digits.size() > 10)
            return std::nullopt;
        const long long value = std::stoll(digits) * (m[1] == "-" ? -1 : 1);
        if (value < INT32_MIN || value > INT32_MAX)
            return std::nullopt;
        return static_cast<std::int32_t>(value);
    }
    if (std::regex_match(s, m, hexadecimal)) {
        const std::string digits = m[2];
        // The pattern's 0* may have taken every digit: "0x0" leaves none but has a '0' before the
        // group and is 0, while "0x" has only its prefix and is no number.
        const std::size_t prefixEnd = static_cast<std::size_t>(m.position(2));
        if (digits.empty() && (prefixEnd == 0 || s[prefixEnd - 1] != '0'))
            return std::nullopt;
        if (digits.size() > 8)
            return std::nullopt;
        // Eight digits fill all 32 bits, so "$FFFFFFFF" is -1.
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(digits.empty() ? 0 : std::stoul(digits, nullptr, 16)));
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);

    const dunvari::RegFile file = dunvari::ParseRegFile(bytes);
    const bool hadKey = dunvari::HasKey(file, kKey);
    // The result is dropped; only a crash in the lookup would show here.
    dunvari::FindValue(file, kKey, "Speed");

    const auto appended = dunvari::AppendKeySection(bytes, kKey);
    if (appended) {
        Check(!hadKey && file.isRegistry);
        Check(appended->compare(0, bytes.size(), bytes) == 0);
        Check(dunvari::HasKey(dunvari::ParseRegFile(*appended), kKey));
    }

    // The settings key read alone, in pieces, is what the whole file says of it, and so is a
    // read of the first bytes that goes on over the rest.
    const std::set<std::string> keys{std::string(kKey)};
    // From 1 to 16 bytes, so byte order marks, UTF-16 units and lines get split between reads; a
    // first byte of 37 gives pieces of 6.
    const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 16;
    const auto read = [&](std::size_t from, std::size_t to, std::optional<dunvari::RegFile> on) {
        std::size_t at = from;
        return dunvari::ReadRegFile(
            keys, to,
            [&]() {
                // At to this is empty, which ends the read.
                const std::string_view next = bytes.substr(at, std::min(piece, to - at));
                at += next.size();
                return next;
            },
            std::move(on));
    };
    dunvari::RegFile keyAlone = read(0, size, std::nullopt);
    // At most size, and never over 255, as it comes from one byte.
    const std::size_t split = size == 0 ? 0 : data[size - 1] % (size + 1);
    dunvari::RegFile first = read(0, split, std::nullopt);
    if (dunvari::CanReadOn(first)) {
        Check(first.resume.offset <= split);
        // Taken before first is moved from. The second read starts at the resume point, not at
        // split, so the bytes between are read again after their first effects are undone.
        const std::size_t from = static_cast<std::size_t>(first.resume.offset);
        const dunvari::RegFile on = read(from, size, std::move(first));
        Check(on.keys == keyAlone.keys && on.parents == keyAlone.parents &&
              on.isRegistry == keyAlone.isRegistry);
        Check(dunvari::SectionFor(on, kKey).bytes == dunvari::SectionFor(keyAlone, kKey).bytes);
    }
    const auto section = dunvari::SectionFor(keyAlone, kKey).bytes;
    // The reader must agree with the reference on whether a section can be added, which also makes
    // appended safe to dereference in the next check.
    Check(section.has_value() == appended.has_value());
    Check(!section || *section == appended->substr(bytes.size()));
    Check(keyAlone.isRegistry == file.isRegistry);
    Check(dunvari::HasKey(keyAlone, kKey) == hadKey);
    const auto wholeKey = file.keys.find(dunvari::FoldRegistryName(kKey));
    const auto aloneKey = keyAlone.keys.find(dunvari::FoldRegistryName(kKey));
    Check((wholeKey == file.keys.end()) == (aloneKey == keyAlone.keys.end()));
    // The check before it proves that aloneKey is found whenever wholeKey is.
    Check(wholeKey == file.keys.end() || wholeKey->second == aloneKey->second);

    const auto value = dunvari::ParseIntegerText(bytes);
    // Matching in some std::regex implementations recurses with the text's length; longer inputs
    // get only the round trip below.
    if (size <= 64)
        Check(value == ReferenceInteger(bytes));
    // The decimal form must read back as the same number, also where the input was hexadecimal:
    // "$FFFFFFFF" gives -1, and so does "-1".
    if (value)
        Check(dunvari::ParseIntegerText(std::to_string(*value)) == value);
    return 0;
}
