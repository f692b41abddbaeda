#include "imaging/ImagePlacement.h"

#include "imaging/ByteReader.h"
#include "imaging/ByteWriter.h"

void ImagePlacement::WriteTo(ByteWriter& out) const
{
    out.WriteI32(kind);
    out.WriteZeros(4);
    frame.WriteTo(out);
}

bool ImagePlacement::ReadFrom(ByteReader& in)
{
    ImagePlacement p;
    if (!in.ReadI32(p.kind) || !in.Skip(4) || !p.frame.ReadFrom(in))
        return false;
    *this = p;
    return true;
}

QByteArray ImagePlacement::ToBytes() const
{
    QByteArray bytes;
    ByteWriter out(bytes);
    WriteTo(out);
    return bytes;
}

bool ImagePlacement::FromBytes(const QByteArray& bytes, ImagePlacement& placement)
{
    ByteReader in(bytes);
    return bytes.size() == ByteSize && placement.ReadFrom(in);
}
