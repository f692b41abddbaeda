#include "Ostra/Currency.h"

#include <cmath>

std::optional<Currency> Currency::FromDouble(double amount)
{
    const double scaled = std::nearbyint(amount * 10000.0);
    // 2^63 is exactly representable; anything at or past it does not fit.
    if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0))
        return std::nullopt;
    return Currency(static_cast<LONGLONG>(scaled));
}
