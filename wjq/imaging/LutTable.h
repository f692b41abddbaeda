#pragma once
// A look-up table as the table objects hand it over: a two-dimensional byte array whose first
// dimension is the entry (the input level) and whose second is the channel, stored channel after
// channel (the entries of one channel contiguous), as in the SAFEARRAY of a table VARIANT.
//
// Channels, counted from the array's lower bound:
//   1 channel:  one curve for red, green and blue;
//   3 channels: red, green, blue;
//   4 channels: a master curve, then red, green and blue; each colour goes through its own curve
//               first and the master curve after it.
// entries is normally 256; other counts (2 or more) are indexed proportionally to the level.

#include "platform/WinTypes.h"

#include <QByteArray>

struct LutTable
{
    int entries = 0;
    int channels = 0;
    QByteArray bytes; // entries x channels bytes, channel after channel

    bool IsEmpty() const { return entries == 0 || channels == 0; }
    // The value of entry e of channel c; no bounds check.
    BYTE At(int entry, int channel) const
    {
        return static_cast<BYTE>(bytes[channel * entries + entry]);
    }
};
