#include "Lumo/print/CutList.h"
#include "Ostra/Archive.h"

namespace {
// Where the reader reports a record of another major version, as job files' readers expect it.
constexpr const char* kSource = "CutMarks";
constexpr int kBadSchemaLine = 114;
constexpr unsigned kPositionBytes = 4;
} // namespace

void ReadCutList(Archive& ar, CutList& list)
{
    list.positions.clear();
    if ((ar.ReadSchema() >> 8) != 1)
        throw Archive::BadSchema(kSource, kBadSchemaLine);
    LONG direction = 0;
    LONG count = 0;
    ar.ReadInt32(direction).ReadInt32(count);
    list.direction = direction;
    if (count < 0)
        ARCHIVE_THROW_BAD_SCHEMA();
    // A count the data cannot hold ends here, before anything is allocated for it.
    if (static_cast<ULONGLONG>(count) * kPositionBytes > ar.Remaining())
        throw Archive::EndOfFile();
    QList<float> positions;
    for (LONG i = 0; i < count; ++i) {
        float p = 0;
        ar.ReadInt32(p);
        positions.append(p);
    }
    list.positions = std::move(positions);
}

void WriteCutList(Archive& ar, const CutList& list)
{
    ar.WriteSchema(0x0100);
    ar.WriteInt32(static_cast<LONG>(list.direction)).WriteInt32(static_cast<LONG>(list.positions.size()));
    for (float p : list.positions)
        ar.WriteInt32(p);
}
