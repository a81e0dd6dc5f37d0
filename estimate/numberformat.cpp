#include "numberformat.h"

#include "numberformat_p.h"

namespace dunvari {

namespace {

// One user-interface thread reads and writes it, so no lock is needed.
NumberFormat &Format()
{
    static NumberFormat format;
    return format;
}

} // namespace

void SetDecimalSeparator(std::string_view separator)
{
    Format().decimalSeparator = separator;
}

void SetThousandsSeparator(std::string_view separator)
{
    Format().thousandsSeparator = separator;
}

NumberFormat CurrentNumberFormat()
{
    return Format();
}

const NumberFormat &NumberFormatInForce()
{
    return Format();
}

} // namespace dunvari
