#pragma once
// A currency amount: a 64-bit count of ten-thousandths, as the system's CY holds it.

#include "platform/WinTypes.h"
#include <optional>

class Currency
{
public:
    constexpr Currency() = default;
    constexpr explicit Currency(LONGLONG tenThousandths) : m_value(tenThousandths) {}

    // The nearest amount (halves to even, as the system rounds); nothing when out of range or NaN.
    static std::optional<Currency> FromDouble(double amount);

    constexpr LONGLONG Value() const { return m_value; }
    double ToDouble() const { return static_cast<double>(m_value) / 10000.0; }
    // The archive form: the low 32 bits, then the high 32 bits.
    constexpr DWORD Low() const { return static_cast<DWORD>(static_cast<ULONGLONG>(m_value)); }
    constexpr LONG High() const { return static_cast<LONG>(static_cast<ULONGLONG>(m_value) >> 32); }
    static constexpr Currency FromParts(DWORD low, LONG high)
    {
        return Currency(static_cast<LONGLONG>(static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32 | low));
    }

    friend constexpr bool operator==(Currency a, Currency b) = default;
    friend constexpr auto operator<=>(Currency a, Currency b) = default;

private:
    LONGLONG m_value = 0;
};
