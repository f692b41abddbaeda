/*
 * Writes the padding as zero and drops whatever it reads there, so blocks that differ just in
 * those bytes load alike. The kind is not checked here.
 */
#include "imaging/ImagePlacement.h"

#include "Ostra/Archive.h"
#include "imaging/RecordBytes.h"

void ImagePlacement::WriteTo(Archive& out) const
{
    out.WriteInt32(kind).WriteInt32(DWORD(0));
    frame.WriteTo(out);
}

void ImagePlacement::ReadFrom(Archive& in)
{
    DWORD padding = 0;
    in.ReadInt32(kind).ReadInt32(padding);
    frame.ReadFrom(in);
}

QByteArray ImagePlacement::ToBytes() const
{
    return RecordToBytes(*this);
}

bool ImagePlacement::FromBytes(const QByteArray& bytes, ImagePlacement& placement)
{
    return RecordFromBytes(bytes, placement);
}
