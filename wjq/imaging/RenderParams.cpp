/*
 * Builds the block for a frame and moves it to and from its byte form, where WriteTo and ReadFrom
 * must keep the same field order and sizes.
 */
#include "imaging/RenderParams.h"

#include "Ostra/Archive.h"
#include "imaging/RecordBytes.h"

RenderParams RenderParams::ForFrame(const PixelRect& r, const ImageFrame& frame)
{
    RenderParams p(r);
    p.mapping.SetFromFrameAndRect(frame, r);
    return p;
}

void RenderParams::WriteTo(Archive& out) const
{
    out.WriteInt32(rect.left).WriteInt32(rect.top).WriteInt32(rect.right).WriteInt32(rect.bottom);
    transform.WriteTo(out);
    mapping.WriteTo(out);
    for (int i = 0; i < 3; ++i)
        out.WriteInt64(ULONGLONG(0));
}

void RenderParams::ReadFrom(Archive& in)
{
    in.ReadInt32(rect.left).ReadInt32(rect.top).ReadInt32(rect.right).ReadInt32(rect.bottom);
    transform.ReadFrom(in);
    mapping.ReadFrom(in);
    // The 24 trailing bytes are read and dropped, so ReadFrom consumes the full 184 and accepts
    // whatever values they hold.
    ULONGLONG reserved = 0;
    for (int i = 0; i < 3; ++i)
        in.ReadInt64(reserved);
}

QByteArray RenderParams::ToBytes() const
{
    return RecordToBytes(*this);
}

bool RenderParams::FromBytes(const QByteArray& bytes, RenderParams& params)
{
    return RecordFromBytes(bytes, params);
}
