#include "Lumo/jobs/HotFolder.h"

#include "Ostra/ArchiveMemory.h"
#include "platform/Registry.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>

namespace
{
// Operators know the schema fault of a folder record by this name and line.
constexpr const char* kSource = "Hot";
constexpr int kSchemaLine = 61;
constexpr WORD kSchema = 0x0100;
constexpr WORD kCropSchema = 0x0100;
constexpr unsigned kBlockSize = 4000;

const CString kSection = QStringLiteral("Hot");

// value when it lies in [low, high]; else the nearer bound, or fallback for a value that is not a
// number.
double InRangeOr(double value, double low, double high, double fallback)
{
    if (std::isnan(value))
        return fallback;
    return std::clamp(value, low, high);
}
} // namespace

HotFolder::HotFolder() : id(NewObjectID())
{
}

void WriteHotFolder(Archive& ar, const HotFolder& f)
{
    ar.WriteSchema(kSchema);
    WriteObjectID(ar, f.id);
    ar.WriteString(f.description);
    ar.WriteString(f.path);
    ar.WriteBool(f.subDirectories);
    ar.WriteBool(f.enabled);
    ar.WriteBool(f.batchPrinting);
    ar.WriteBool(f.closeAfterInactivity);
    ar.WriteInt16(f.minutes);
    ar.WriteBool(f.closeOnTrigger);
    ar.WriteString(f.triggerPattern);
    ar.WriteInt32(LONG(f.sortMode));
    ar.WriteBool(f.sortNumerically);
    ar.WriteBool(f.sortReverse);
    WriteObjectID(ar, f.packId);
    // The crop record keeps only its three values; the flag and the two ints are not stored.
    ar.WriteSchema(kCropSchema);
    ar.WriteInt64(f.crop.x);
    ar.WriteInt64(f.crop.y);
    ar.WriteInt64(f.crop.scale);
    WriteCorrections(ar, f.corrections);
    ar.WriteInt16(f.copies);
    ar.WriteBool(f.copiesFromName);
    ar.WriteInt32(LONG(f.action));
    ar.WriteString(f.prefix);
    ar.WriteString(f.subDirectory);
}

void ReadHotFolder(Archive& ar, HotFolder& f)
{
    if (ar.ReadSchema() >> 8 != 1)
        throw Archive::BadSchema(kSource, kSchemaLine);
    ReadObjectID(ar, f.id);
    ar.ReadString(f.description);
    ar.ReadString(f.path);
    ar.ReadBool(f.subDirectories);
    ar.ReadBool(f.enabled);
    ar.ReadBool(f.batchPrinting);
    ar.ReadBool(f.closeAfterInactivity);
    ar.ReadInt16(f.minutes);
    ar.ReadBool(f.closeOnTrigger);
    ar.ReadString(f.triggerPattern);
    LONG sortMode = 0;
    ar.ReadInt32(sortMode);
    f.sortMode = sortMode;
    ar.ReadBool(f.sortNumerically);
    ar.ReadBool(f.sortReverse);
    ReadObjectID(ar, f.packId);
    if (ar.ReadSchema() >> 8 != 1)
        ARCHIVE_THROW_BAD_SCHEMA();
    // The values are kept as stored (a record read back writes the same bytes); only what no
    // CropScale can hold (out of range, not a number) is brought into range. The flag and the two
    // ints are not stored and take their defaults.
    double x = 0.0, y = 0.0, scale = 1.0;
    ar.ReadInt64(x).ReadInt64(y).ReadInt64(scale);
    f.crop = CropScale();
    f.crop.x = InRangeOr(x, CropScale::MinOffset, CropScale::MaxOffset, 0.0);
    f.crop.y = InRangeOr(y, CropScale::MinOffset, CropScale::MaxOffset, 0.0);
    f.crop.scale = InRangeOr(scale, CropScale::MinScale, CropScale::MaxScale, 1.0);
    ReadCorrections(ar, f.corrections);
    ar.ReadInt16(f.copies);
    ar.ReadBool(f.copiesFromName);
    LONG action = 0;
    ar.ReadInt32(action);
    f.action = action;
    ar.ReadString(f.prefix);
    ar.ReadString(f.subDirectory);
}

bool HotFolder::LoadFromProfile(const CString& valueName)
{
    return LoadFromProfile(Registry::Global(), valueName);
}

bool HotFolder::LoadFromProfile(Registry& registry, const CString& valueName)
{
    QByteArray bytes;
    if (!registry.GetProfileBinary(kSection, valueName, bytes) || bytes.isEmpty())
        return false;
    // Read into a copy: a record that breaks off half way (a short value, a foreign schema) must
    // not turn this folder into a mix of stored and default rules, such as a "move" folder whose
    // action field was lost becoming a "delete" folder with its old path. It becomes a default
    // record without a path instead, which the scanner skips.
    HotFolder read(*this);
    try {
        ArchiveMemory ar(bytes.data(), static_cast<unsigned>(bytes.size()));
        ReadHotFolder(ar, read);
    } catch (...) {
        *this = HotFolder();
        return false;
    }
    *this = read;
    return true;
}

bool HotFolder::SaveToProfile(const CString& valueName) const
{
    return SaveToProfile(Registry::Global(), valueName);
}

bool HotFolder::SaveToProfile(Registry& registry, const CString& valueName) const
{
    QByteArray bytes;
    try {
        ArchiveMemory ar(kBlockSize);
        WriteHotFolder(ar, *this);
        bytes = ar.Bytes();
    } catch (...) {
        return false;
    }
    return registry.WriteProfileBinary(kSection, valueName, bytes);
}
