/*
 * Builds the size and time texts with integer arithmetic alone. FormatSize settles the unit first,
 * scales the magnitude by a power of ten, divides once with rounding, then splits the result into
 * a whole part for AppendGrouped and decimals for AppendPadded. FormatTime shares Magnitude and
 * AppendPadded with it. No state is kept between calls; the separators come in with each one.
 */
#include "sizetext.h"

#include "preferences.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace dunvari {

namespace {

// 10^18 times the largest magnitude (2^63) still fits 128 bits; more decimals say nothing.
constexpr std::int64_t kMostDecimals = 18;

std::string_view ByteName(std::int64_t size)
{
    // Truncating remainders of a negative size are never 2 to 4, so it always takes "байт".
    const std::int64_t last = size % 10;
    // The teens are the exception: 22 and 104 take "байта", but 12 and 112 take "байт".
    const std::int64_t lastTwo = size % 100;
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return "байта";
    return "байт";
}

std::uint64_t Magnitude(std::int64_t value)
{
    // Subtracting as unsigned is defined even for the smallest value, whose negation does not fit
    // the signed type.
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

void AppendGrouped(std::string &out, std::uint64_t whole, std::string_view separator)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, whole).ptr;
    const std::size_t count = static_cast<std::size_t>(end - digits);
    // The first group takes what does not fill a three: 1234567 has 7 digits, so "1" goes first,
    // then "234" and "567".
    std::size_t group = count % 3 == 0 ? 3 : count % 3;
    out.append(digits, group);
    for (std::size_t i = group; i < count; i += 3) {
        out.append(separator);
        out.append(digits + i, 3);
    }
}

// Leading zeros keep the decimals in place: 5 at width 2 gives "05". A longer value is written
// whole, never cut.
void AppendPadded(std::string &out, std::uint64_t value, std::size_t width)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const std::size_t count = static_cast<std::size_t>(end - digits);
    if (count < width)
        out.append(width - count, '0');
    out.append(digits, count);
}

} // namespace

std::string FormatSize(std::int64_t size, std::int64_t divisor, std::int64_t accuracy,
                       const NumberFormat &format)
{
    if (divisor == kAutomaticUnit) {
        // The comparisons are strict, so a size of exactly one unit is shown in the next smaller
        // one; negative sizes stay in bytes.
        if (size > kGigabyte)
            divisor = kGigabyte;
        else if (size > kMegabyte)
            divisor = kMegabyte;
        else if (size > kKilobyte)
            divisor = kKilobyte;
        else
            divisor = kByte;
    }

    std::string_view unit;
    switch (divisor) {
    case kKilobyte:
        unit = "Кб";
        break;
    case kMegabyte:
        unit = "Мб";
        break;
    case kGigabyte:
        unit = "Гб";
        break;
    // An unlisted divisor falls back to bytes, and resetting it keeps the division in step with
    // the unit's name.
    default:
        unit = ByteName(size);
        divisor = kByte;
        break;
    }

    const std::int64_t decimals =
        divisor < kKilobyte ? 0 : std::clamp<std::int64_t>(accuracy, 0, kMostDecimals);
    std::uint64_t scale = 1;
    for (std::int64_t i = 0; i < decimals; ++i)
        scale *= 10;

    // Exact integer rounding, halves away from zero: floating point loses digits above 2^53.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(Magnitude(size)) * scale;
    const auto unitBytes = static_cast<unsigned __int128>(divisor);
    unsigned __int128 rounded = scaled / unitBytes;
    if (2 * (scaled % unitBytes) >= unitBytes)
        ++rounded;

    std::string text;
    text.reserve(32);
    // The sign depends on the rounded value, so a tiny negative size that rounds to zero shows no
    // "-".
    if (size < 0 && rounded != 0)
        text += '-';
    AppendGrouped(text, static_cast<std::uint64_t>(rounded / scale), format.thousandsSeparator);
    if (decimals > 0) {
        text += format.decimalSeparator;
        AppendPadded(text, static_cast<std::uint64_t>(rounded % scale),
                     static_cast<std::size_t>(decimals));
    }
    text += ' ';
    text += unit;
    text += ',';
    return text;
}

std::string FormatTime(std::int64_t seconds)
{
    // A negative count only comes from a fault upstream; it reads as the same time with a "-".
    const std::uint64_t magnitude = Magnitude(seconds);
    std::string text;
    text.reserve(16);
    if (seconds < 0)
        text += '-';
    // Hours do not wrap at a day: 90061 seconds give "25:01:01".
    AppendPadded(text, magnitude / 3600, 2);
    text += ':';
    AppendPadded(text, magnitude / 60 % 60, 2);
    text += ':';
    AppendPadded(text, magnitude % 60, 2);
    return text;
}

} // namespace dunvari
