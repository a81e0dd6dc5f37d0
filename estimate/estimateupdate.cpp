/*
 * Turns a file's size and a line speed into the info bar's texts. UpdateInfo reads its inputs from
 * the EstimateView, a selection winning over the stored value, and writes the texts back to it.
 * The speed text is set first, outside the try block, so it stands even when the size or time
 * fails.
 */
#include "estimateupdate.h"

#include "sizetext.h"

#include <limits>
#include <stdexcept>

namespace dunvari {

std::int64_t DownloadSeconds(std::int64_t size, std::int32_t speed)
{
    if (speed <= 0)
        throw std::domain_error("line speed must be above 0");

    // Quotient and remainder of 8 × size in 128 bits, so every size rounds exactly.
    const bool negative = size < 0;
    // Negating as unsigned also gives the magnitude of the smallest 64-bit size, where -size would
    // overflow.
    const unsigned __int128 bits =
        8 * static_cast<unsigned __int128>(negative ? 0 - static_cast<std::uint64_t>(size)
                                                    : static_cast<std::uint64_t>(size));
    const auto rate = static_cast<unsigned __int128>(speed);
    unsigned __int128 seconds = bits / rate;
    const unsigned __int128 twice = 2 * (bits % rate);
    // At speed 16, size 9 is 72 bits: 4 remainder 8, a tie, and 4 is even, so it stays. Size 11 is
    // 88 bits: 5 remainder 8, which goes to 6.
    if (twice > rate || (twice == rate && seconds % 2 == 1))
        ++seconds;

    const auto largest = static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max());
    // The negative range reaches one further than the positive.
    if (seconds > largest + (negative ? 1 : 0))
        throw std::overflow_error("download time out of range");
    if (negative)
        return static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(seconds));
    return static_cast<std::int64_t>(seconds);
}

std::string FormatSpeed(std::int32_t speed)
{
    return std::to_string(speed) + " бод,";
}

void UpdateInfo(const std::string &path, EstimateView &view)
{
    const std::optional<std::int32_t> selectedSpeed = view.SelectedSpeed();
    const std::int32_t speed = selectedSpeed ? *selectedSpeed : view.StoredSpeed();
    view.SetSpeedText(FormatSpeed(speed));

    try {
        const std::int64_t size = view.FileSize(path);
        const std::optional<std::int32_t> selectedDivision = view.SelectedDivision();
        const std::int32_t divisor = selectedDivision ? *selectedDivision : view.StoredDivision();
        const std::int32_t accuracy = view.StoredAccuracy();
        view.SetSizeText(FormatSize(size, divisor, accuracy, view.Format()));
        const std::int64_t seconds = DownloadSeconds(size, speed);
        view.SetTimeText(FormatTime(seconds));
    } catch (...) {
        // The size text may already be written when DownloadSeconds throws, so both are replaced.
        view.SetSizeText(std::string(kFailureText));
        view.SetTimeText(std::string(kFailureText));
    }
}

} // namespace dunvari
