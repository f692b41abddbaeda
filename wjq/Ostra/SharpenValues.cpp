#include "Ostra/SharpenValues.h"

#include "Ostra/Archive.h"

namespace {

// Where the errors of this record are reported from, as texts shown to the operator name them.
constexpr const char* kSource = "SharpenValues";
constexpr int kBadMarkerLine = 56;
constexpr int kBadSchemaLine = 59;
constexpr BYTE kMarker = '*';

} // namespace

void ReadSharpenValues(Archive& ar, SharpenValues& values)
{
    BYTE marker = 0;
    ar.ReadByte(marker);
    if (marker != kMarker)
        throw Archive::BadSchema(kSource, kBadMarkerLine);
    if ((ar.ReadSchema() >> 8) != 1)
        throw Archive::BadSchema(kSource, kBadSchemaLine);
    BYTE on = 0;
    SharpenValues read;
    ar.ReadByte(on).ReadInt16(read.Kernel).ReadInt16(read.Strength);
    read.On = on != 0;
    values = read;
}
