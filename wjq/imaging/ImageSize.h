#pragma once
// The size of an item or page area: {int32 units; 4 bytes padding; double width; double height;
// double rotation} when passed or stored as a block (32 bytes, little-endian).

#include "platform/WinTypes.h"
#include <QByteArray>

class Archive;

struct ImageSize
{
    static constexpr int ByteSize = 32;

    LONG units = 0;
    double width = 0.0;
    double height = 0.0;
    double rotation = 0.0;

    ImageSize() = default;
    ImageSize(LONG u, double w, double h, double r = 0.0) : units(u), width(w), height(h), rotation(r) {}

    // The block form through an archive; ReadFrom raises Archive::EndOfFile on a short read.
    void WriteTo(Archive& out) const;
    void ReadFrom(Archive& in);
    QByteArray ToBytes() const;
    static bool FromBytes(const QByteArray& bytes, ImageSize& size);

    bool operator==(const ImageSize&) const = default;
};
