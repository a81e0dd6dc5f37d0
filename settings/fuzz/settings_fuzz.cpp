// Feeds any bytes to the registry file parser, the section append and the integer text reader,
// and checks what must hold for every input.
#include "regfile.h"
#include "settingsstore.h"

#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kKey = "SOFTWARE\\Orrimet\\Dunvari\\1.0";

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
        if (digits.size() > 10)
            return std::nullopt;
        const long long value = std::stoll(digits) * (m[1] == "-" ? -1 : 1);
        if (value < INT32_MIN || value > INT32_MAX)
            return std::nullopt;
        return static_cast<std::int32_t>(value);
    }
    if (std::regex_match(s, m, hexadecimal)) {
        const std::string digits = m[2];
        const std::size_t prefixEnd = static_cast<std::size_t>(m.position(2));
        if (digits.empty() && (prefixEnd == 0 || s[prefixEnd - 1] != '0'))
            return std::nullopt;
        if (digits.size() > 8)
            return std::nullopt;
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
    dunvari::FindValue(file, kKey, "Speed");

    if (const auto appended = dunvari::AppendKeySection(bytes, kKey)) {
        Check(!hadKey && file.isRegistry);
        Check(appended->compare(0, bytes.size(), bytes) == 0);
        Check(dunvari::HasKey(dunvari::ParseRegFile(*appended), kKey));
    }

    const auto value = dunvari::ParseIntegerText(bytes);
    if (size <= 64)
        Check(value == ReferenceInteger(bytes));
    if (value)
        Check(dunvari::ParseIntegerText(std::to_string(*value)) == value);
    return 0;
}
