#pragma once
// A GUID with the system's field layout: Data1 32-bit, Data2 and Data3 16-bit, Data4 eight bytes.
// Its 16-byte form is the memory layout on the system: the three numbers little-endian, then Data4.

#include "platform/WinTypes.h"
#include <array>
#include <cstddef>
#include <functional>

class Guid
{
public:
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    std::array<BYTE, 8> Data4{};

    Guid() = default;
    Guid(DWORD data1, WORD data2, WORD data3, std::array<BYTE, 8> data4)
        : Data1(data1), Data2(data2), Data3(data3), Data4(data4)
    {
    }

    // A new random (version 4) GUID.
    static Guid Create();

    // The 16-byte form.
    std::array<BYTE, 16> ToBytes() const;
    static Guid FromBytes(const BYTE bytes[16]);

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex digits.
    CString ToString() const;
    // Parses the text form, braces optional, hex digits of either case; returns false (leaving
    // out unchanged) for anything else.
    static bool Parse(const CString& text, Guid& out);

    bool IsNull() const { return *this == Guid(); }

    friend bool operator==(const Guid& a, const Guid& b) = default;
    friend auto operator<=>(const Guid& a, const Guid& b) = default;
};

template <>
struct std::hash<Guid>
{
    std::size_t operator()(const Guid& g) const noexcept;
};
