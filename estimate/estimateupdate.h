#pragma once

// One estimate update: the info bar's speed, size and time texts from the selections, the stored
// values and the file's size.

#include "numberformat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dunvari {

/// Shown in the size and time fields when an update fails.
inline constexpr std::string_view kFailureText = " --- ";

/// What one estimate update reads and writes: the window in the program, a fake in tests.
class EstimateView
{
public:
    virtual ~EstimateView() = default;

    /// The number attached to the selected speed entry, or none.
    virtual std::optional<std::int32_t> SelectedSpeed() const = 0;
    /// The number attached to the selected unit entry, or none.
    virtual std::optional<std::int32_t> SelectedDivision() const = 0;
    virtual std::int32_t StoredSpeed() = 0;
    virtual std::int32_t StoredDivision() = 0;
    virtual std::int32_t StoredAccuracy() = 0;
    /// The size of the file a path names; raises when it names nothing.
    virtual std::int64_t FileSize(const std::string &path) = 0;
    /// The separators that the size text is written with.
    virtual const NumberFormat &Format() const = 0;

    virtual void SetSpeedText(const std::string &text) = 0;
    virtual void SetSizeText(const std::string &text) = 0;
    virtual void SetTimeText(const std::string &text) = 0;
};

/// Seconds to send size bytes at speed bits per second, halves to the even neighbour, exact for
/// every size. Raises std::domain_error for a speed of 0 or below and std::overflow_error when
/// the count does not fit 64 bits.
std::int64_t DownloadSeconds(std::int64_t size, std::int32_t speed);

/// The speed text of the info bar, such as "28800 бод,"; a negative speed keeps its sign.
std::string FormatSpeed(std::int32_t speed);

/// Recomputes the three texts for the file at path. A failure to settle the speed leaves every
/// text as it was and propagates; any later failure shows kFailureText for size and time.
void UpdateInfo(const std::string &path, EstimateView &view);

} // namespace dunvari
