#pragma once

// The number format as the size texts read it.

#include "numberformat.h"

namespace dunvari {

// The separators in force without a copy, for the size text built at every update.
const NumberFormat &NumberFormatInForce();

} // namespace dunvari
