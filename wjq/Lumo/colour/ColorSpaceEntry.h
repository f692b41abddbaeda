#pragma once
// One entry of a print job's colour-space table: a source-space code (-2 an ICC profile held in
// profile, -1 none, 1 to 9 a built-in space) and, for code -2, the profile's bytes.

#include <QByteArray>
#include <cstdint>
#include <map>

struct ColorSpaceEntry
{
    std::int32_t code = -1;
    QByteArray profile;
};

// The table of a job: the image's colour key -> its entry.
using ColorSpaceTable = std::map<int, ColorSpaceEntry>;
