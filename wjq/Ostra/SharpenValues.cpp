/*
 * Moves sharpening settings between a SharpenValues record and its stores: an archive, which is
 * only read here, and the registry profile, which is read and written. Both readers fill a local
 * record and assign it as their last step, so a read that throws leaves the caller's record as it
 * was. Loading and saving agree on the section through SharpenSection.
 */
#include "Ostra/SharpenValues.h"

#include "Ostra/Archive.h"
#include "platform/Registry.h"

namespace {

// Where the errors of this record are reported from, as texts shown to the operator name them.
constexpr const char* kSource = "SharpenValues";
// Reported with the source name, so an error tells a wrong marker from a wrong major version.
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
    // The major version is the high byte: 0x0102 passes whatever its low byte, 0x0200 does not.
    if ((ar.ReadSchema() >> 8) != 1)
        throw Archive::BadSchema(kSource, kBadSchemaLine);
    BYTE on = 0;
    SharpenValues read;
    ar.ReadByte(on).ReadInt16(read.Kernel).ReadInt16(read.Strength);
    read.On = on != 0;
    values = read;
}

QString SharpenSection(const QString& name)
{
    return QStringLiteral("Sharpen\\") + name;
}

void LoadSharpenValues(const Registry& registry, const QString& name, SharpenValues& values)
{
    const QString section = SharpenSection(name);
    SharpenValues read;
    read.On = registry.GetProfileInt(section, QStringLiteral("On"), 0) != 0;
    // Kept as an int until checked; narrowed first, 65539 would turn into a valid 3.
    const int kernel = registry.GetProfileInt(section, QStringLiteral("Kernel"), 3);
    read.Kernel = static_cast<std::int16_t>(kernel == 3 || kernel == 5 || kernel == 7 ? kernel : 3);
    read.Strength = static_cast<std::int16_t>(registry.GetProfileInt(section, QStringLiteral("Strength"), 50));
    values = read;
}

void SaveSharpenValues(Registry& registry, const QString& name, const SharpenValues& values)
{
    const QString section = SharpenSection(name);
    registry.WriteProfileInt(section, QStringLiteral("On"), values.On ? 1 : 0);
    registry.WriteProfileInt(section, QStringLiteral("Kernel"), values.Kernel);
    registry.WriteProfileInt(section, QStringLiteral("Strength"), values.Strength);
}
