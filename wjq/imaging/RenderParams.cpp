#include "imaging/RenderParams.h"

#include "imaging/ByteReader.h"
#include "imaging/ByteWriter.h"

RenderParams RenderParams::ForFrame(const PixelRect& r, const ImageFrame& frame)
{
    RenderParams p(r);
    p.mapping.SetFromFrameAndRect(frame, r);
    return p;
}

void RenderParams::WriteTo(ByteWriter& out) const
{
    out.WriteI32(rect.left);
    out.WriteI32(rect.top);
    out.WriteI32(rect.right);
    out.WriteI32(rect.bottom);
    transform.WriteTo(out);
    mapping.WriteTo(out);
    out.WriteZeros(24);
}

bool RenderParams::ReadFrom(ByteReader& in)
{
    RenderParams p;
    if (!in.ReadI32(p.rect.left) || !in.ReadI32(p.rect.top) || !in.ReadI32(p.rect.right) ||
        !in.ReadI32(p.rect.bottom) || !p.transform.ReadFrom(in) || !p.mapping.ReadFrom(in) || !in.Skip(24))
        return false;
    *this = p;
    return true;
}

QByteArray RenderParams::ToBytes() const
{
    QByteArray bytes;
    ByteWriter out(bytes);
    WriteTo(out);
    return bytes;
}

bool RenderParams::FromBytes(const QByteArray& bytes, RenderParams& params)
{
    ByteReader in(bytes);
    return bytes.size() == ByteSize && params.ReadFrom(in);
}
