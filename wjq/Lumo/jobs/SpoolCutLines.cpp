#include "Lumo/jobs/SpoolCutLines.h"

#include "Lumo/print/CutList.h"
#include "Ostra/Archive.h"

namespace {

// The least a cut line takes: its frame and an empty cut list (schema, direction, count).
constexpr ULONGLONG kLeastCutLineBytes = CutLine::FrameBytes + 2 + 4 + 4;

} // namespace

void ReadSpoolCutLines(Archive& ar, bool withJoinedByte, bool& flag, QList<CutLine>& lines)
{
    LONG count = 0;
    ar.ReadInt32(count);
    if (count < 0)
        ARCHIVE_THROW_BAD_SCHEMA();
    if (count == 0) {
        flag = false;
        lines.clear();
        return;
    }
    BYTE flagByte = 0;
    ar.ReadByte(flagByte);
    const ULONGLONG least = kLeastCutLineBytes + (withJoinedByte ? 1 : 0);
    if (static_cast<ULONGLONG>(count) * least > ar.Remaining())
        ARCHIVE_THROW_END_OF_FILE();
    QList<CutLine> read;
    read.reserve(count);
    for (LONG i = 0; i < count; ++i) {
        CutLine line; // the defaults that the stored bytes overwrite
        ReadCutLineFrame(ar, line);
        ReadCutList(ar, line.cuts);
        if (withJoinedByte) {
            BYTE joined = 0;
            ar.ReadByte(joined);
            line.joined = joined != 0;
        }
        read.append(line);
    }
    flag = flagByte != 0;
    lines = std::move(read);
}
