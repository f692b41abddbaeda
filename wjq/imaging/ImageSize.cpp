/*
 * Reads the fields in the order they are written, with the padding written as zero and ignored on
 * reading. Values are not checked here, so the catalog reader does it afterwards.
 */
#include "imaging/ImageSize.h"

#include "Ostra/Archive.h"
#include "imaging/RecordBytes.h"

void ImageSize::WriteTo(Archive& out) const
{
    out.WriteInt32(units).WriteInt32(DWORD(0));
    out.WriteInt64(width).WriteInt64(height).WriteInt64(rotation);
}

void ImageSize::ReadFrom(Archive& in)
{
    DWORD padding = 0;
    in.ReadInt32(units).ReadInt32(padding);
    in.ReadInt64(width).ReadInt64(height).ReadInt64(rotation);
}

QByteArray ImageSize::ToBytes() const
{
    return RecordToBytes(*this);
}

bool ImageSize::FromBytes(const QByteArray& bytes, ImageSize& size)
{
    return RecordFromBytes(bytes, size);
}
