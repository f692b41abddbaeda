#include "Lumo/print/CutMarks.h"
#include "imaging/ImageUnits.h"
#include "Lumo/print/CutLine.h"
#include "Ostra/Archive.h"

namespace {
constexpr const char* kSource = "CutMarks";
constexpr int kBadSchemaLine = 80;
constexpr unsigned kMarkBytes = 8 + 1;
constexpr BYTE kFlagCut = 0x01;
constexpr BYTE kFlagJoined = 0x02;
} // namespace

QList<CutLine> CutMarks::MakeCutLines(int u, double width, double height) const
{
    QList<CutLine> lines;
    // The extent along the marks' axis, in the marks' unit; single precision as the marks were
    // laid out, so a mark placed at the very end (152.4 mm of 6 inches) is not below it.
    const float extent = static_cast<float>(ConvertUnits(vertical ? width : height, u, unit));
    const qsizetype count = marks.size();
    qsizetype i = 0;
    double start = 0;
    double end = 0;
    do {
        CutList cuts;
        cuts.direction = vertical ? CutList::DirectionAcrossX : CutList::DirectionAcrossY;
        while (i < count && !marks[i].cut && marks[i].position < extent) {
            cuts.positions.append(static_cast<float>(ConvertUnits(marks[i].position - start, unit, u)));
            ++i;
        }
        // Only a break that ends this strip may join it to the next one: a mark at or beyond the
        // extent ends nothing, and its joined flag would pair the last piece with a piece that
        // never comes.
        bool joined = false;
        if (i < count && marks[i].position < extent) {
            joined = marks[i].joined;
            end = marks[i].position;
            ++i;
        } else {
            end = extent;
        }
        if (end > start) {
            const double length = end - start;
            CutLine line;
            line.units = u;
            line.rotation = 0;
            if (vertical) {
                line.x = ConvertUnits(start + length / 2, unit, u);
                line.width = ConvertUnits(length, unit, u);
                line.y = height / 2;
                line.height = height;
            } else {
                line.y = ConvertUnits(start + length / 2, unit, u);
                line.height = ConvertUnits(length, unit, u);
                line.x = width / 2;
                line.width = width;
            }
            line.cuts = std::move(cuts);
            line.joined = joined;
            lines.append(std::move(line));
        }
        start = end;
    } while (extent > end);
    return lines;
}

void ReadCutMarks(Archive& ar, CutMarks& marks)
{
    marks.marks.clear();
    if ((ar.ReadSchema() >> 8) != 1)
        throw Archive::BadSchema(kSource, kBadSchemaLine);
    BYTE vertical = 0;
    LONG unit = 0;
    LONG count = 0;
    ar.ReadByte(vertical).ReadInt32(unit).ReadInt32(count);
    marks.vertical = vertical != 0;
    marks.unit = unit;
    if (count < 0)
        ARCHIVE_THROW_BAD_SCHEMA();
    // A count the data cannot hold ends here, before anything is allocated for it.
    if (static_cast<ULONGLONG>(count) * kMarkBytes > ar.Remaining())
        throw Archive::EndOfFile();
    QList<CutMark> read;
    for (LONG n = 0; n < count; ++n) {
        CutMark m;
        BYTE flags = 0;
        ar.ReadInt64(m.position).ReadByte(flags);
        m.cut = (flags & kFlagCut) != 0;
        m.joined = (flags & kFlagJoined) != 0;
        read.append(m);
    }
    marks.marks = std::move(read);
}

void WriteCutMarks(Archive& ar, const CutMarks& marks)
{
    ar.WriteSchema(0x0100);
    ar.WriteBool(marks.vertical).WriteInt32(static_cast<LONG>(marks.unit)).WriteInt32(static_cast<LONG>(marks.marks.size()));
    for (const CutMark& m : marks.marks) {
        const BYTE flags = (m.cut ? kFlagCut : 0) | (m.joined ? kFlagJoined : 0);
        ar.WriteInt64(m.position).WriteByte(flags);
    }
}
