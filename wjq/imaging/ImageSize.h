#pragma once
// The size of an item or page area: {int32 units; 4 bytes padding; double width; double height;
// double rotation} when passed or stored as a block (32 bytes, little-endian).

#include "Ostra/WinTypes.h"
#include <QByteArray>

class ByteReader;
class ByteWriter;

struct ImageSize
{
    static constexpr int ByteSize = 32;

    LONG units = 0;
    double width = 0.0;
    double height = 0.0;
    double rotation = 0.0;

    ImageSize() = default;
    ImageSize(LONG u, double w, double h, double r = 0.0) : units(u), width(w), height(h), rotation(r) {}

    void WriteTo(ByteWriter& out) const;
    // Reads the 32-byte form; false when the reader has too few bytes left.
    bool ReadFrom(ByteReader& in);
    QByteArray ToBytes() const;
    static bool FromBytes(const QByteArray& bytes, ImageSize& size);

    bool operator==(const ImageSize&) const = default;
};
