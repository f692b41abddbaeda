#include "imaging/ImageSize.h"

#include "imaging/ByteReader.h"
#include "imaging/ByteWriter.h"

void ImageSize::WriteTo(ByteWriter& out) const
{
    out.WriteI32(units);
    out.WriteZeros(4);
    out.WriteDouble(width);
    out.WriteDouble(height);
    out.WriteDouble(rotation);
}

bool ImageSize::ReadFrom(ByteReader& in)
{
    ImageSize s;
    if (!in.ReadI32(s.units) || !in.Skip(4) || !in.ReadDouble(s.width) || !in.ReadDouble(s.height) ||
        !in.ReadDouble(s.rotation))
        return false;
    *this = s;
    return true;
}

QByteArray ImageSize::ToBytes() const
{
    QByteArray bytes;
    ByteWriter out(bytes);
    WriteTo(out);
    return bytes;
}

bool ImageSize::FromBytes(const QByteArray& bytes, ImageSize& size)
{
    ByteReader in(bytes);
    return bytes.size() == ByteSize && size.ReadFrom(in);
}
