/*
 * Encodes pages and their cut lines as archive records and lays them out in two ways. The compound
 * form puts the records one after another in the header stream and the page data into a storage
 * for each page. The flat form adds a table of file offsets to the header, so it measures the
 * parts in front of the records before it can write the table, and puts the page data into files
 * of its own. Both forms fill beforeHeaderBlock and afterHeaderBlock of the base class on each
 * call, replacing what was there.
 */
#include "support/SpoolJobFixture.h"

#include "Ostra/Archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void WriteCutLines(Archive& ar, const SpoolJobFixture::Page& page, bool joinedBytes)
{
    const LONG count = page.statedCutLineCount.value_or(static_cast<LONG>(page.cutLines.size()));
    ar.WriteInt32(count);
    // The flag depends on the stated count, while the loop below follows the real lines. A stated
    // count of 0 with one line therefore drops the flag but still writes the line.
    if (count != 0)
        ar.WriteByte(page.cutLineFlag);
    for (const SpoolJobFixture::Line& line : page.cutLines) {
        ar.WriteInt32(line.units).WriteInt32(DWORD(0xCCCCCCCC)); // the filler as a compiler leaves it
        ar.WriteInt64(line.x).WriteInt64(line.y).WriteInt64(line.width).WriteInt64(line.height).WriteInt64(line.rotation);
        ar.WriteSchema(WORD(0x0100)).WriteInt32(line.direction).WriteInt32(static_cast<LONG>(line.positions.size()));
        for (float p : line.positions)
            ar.WriteInt32(p);
        if (joinedBytes)
            ar.WriteByte(line.joined);
    }
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

SpoolJobFixture::SpoolJobFixture()
{
    kind = QStringLiteral("<spool>");
    schema = 0x0100;
    // The base class starts with an "@Images" storage, which spool jobs do not use.
    storages.clear();
}

QByteArray SpoolJobFixture::CompoundPageBytes(const Page& page)
{
    return Bytes([&](Archive& ar) {
        ar.WriteSchema(page.schema).WriteInt32(LONG(0x1234));
        ar.WriteString(page.name).WriteString(QStringLiteral("ignored text")).WriteInt32(page.copies);
        ar.WriteInt64(page.width).WriteInt64(page.height).WriteInt32(page.alignment);
        WriteCutLines(ar, page, false);
    });
}

QByteArray SpoolJobFixture::FlatPageBytes(const Page& page)
{
    return Bytes([&](Archive& ar) {
        ar.WriteSchema(page.schema).WriteInt32(LONG(0x1234));
        ar.WriteString(page.name).WriteInt32(page.copies);
        ar.WriteInt64(page.width).WriteInt64(page.height).WriteInt32(page.alignment);
        ar.WriteInt32(page.statedPreviewLength.value_or(static_cast<LONG>(page.preview.size())));
        ar.Write(page.preview.constData(), static_cast<unsigned>(page.preview.size()));
        // Only major 2 records have the joined byte after each line; for schema 0x0100 the value
        // set on a line is not written.
        WriteCutLines(ar, page, (page.schema >> 8) == 2);
    });
}

HRESULT SpoolJobFixture::WriteCompoundJob(const QString& path)
{
    beforeHeaderBlock = Bytes([&](Archive& ar) { ar.WriteString(printerName); });
    headerBlock = true;
    QByteArray after = Bytes([&](Archive& ar) { ar.WriteInt32(statedPageCount.value_or(static_cast<LONG>(pages.size()))); });
    for (const Page& page : pages)
        after += CompoundPageBytes(page);
    after += Bytes([&](Archive& ar) {
        ar.WriteInt32(statedRipLength.value_or(static_cast<LONG>(ripData.size())));
        ar.Write(ripData.constData(), static_cast<unsigned>(ripData.size()));
    });
    afterHeaderBlock = after;

    // A parent storage is listed before its children, so "@Pages" exists when "@Pages/Page0" is
    // created. Both lists are rebuilt from the pages, and streams a test added by hand do not
    // survive the call.
    storages = QStringList{QStringLiteral("@Pages")};
    streams.clear();
    for (int n = 0; n < pages.size(); ++n) {
        const QString storage = QStringLiteral("@Pages/Page%1").arg(n);
        storages << storage;
        const Page& page = pages[n];
        if (!page.preview.isEmpty())
            streams.append({storage + QStringLiteral("/Preview"), page.preview});
        // The "Spool" stream is written even when it is empty, unlike the preview, which then has
        // no stream at all.
        streams.append({storage + QStringLiteral("/Spool"), page.spool});
        for (auto part = page.parts.cbegin(); part != page.parts.cend(); ++part)
            streams.append({storage + QStringLiteral("/Spool#%1").arg(part.key()), part.value()});
    }
    return WriteCompound(path);
}

QByteArray SpoolJobFixture::FlatHeaderBytes()
{
    beforeHeaderBlock = Bytes([&](Archive& ar) { ar.WriteString(printerName); });
    headerBlock = true;
    const QByteArray prefix = Bytes([&](Archive& ar) { ar.WriteString(pagePrefix); });
    const QByteArray rip = Bytes([&](Archive& ar) {
        ar.WriteInt32(statedRipLength.value_or(static_cast<LONG>(ripData.size())));
        ar.Write(ripData.constData(), static_cast<unsigned>(ripData.size()));
    });
    // Cleared so that HeaderBytes below measures only what precedes the prefix; otherwise a second
    // call would count the bytes left by the first and shift every offset.
    afterHeaderBlock.clear();
    const int tableAt = static_cast<int>(HeaderBytes().size() + prefix.size());
    // The table takes 4 bytes for the count and 4 for each page, and the RIP block follows it.
    // With two pages and the 9 default RIP bytes behind their 4-byte length, the records start 4 +
    // 8 + 13 = 25 bytes after tableAt. The real number of pages counts here, not the stated one.
    const int recordsAt = tableAt + 4 + 4 * static_cast<int>(pages.size()) + static_cast<int>(rip.size());

    QList<QByteArray> records;
    for (const Page& page : pages)
        records.append(FlatPageBytes(page));
    QList<LONG> offsets;
    for (int n = 0; n < records.size(); ++n)
        offsets.append(0);
    QByteArray body;
    for (int i = 0; i < records.size(); ++i) {
        // Offsets are stored by page number, whatever the order in the file. With two pages
        // reversed, page 1 lies at recordsAt and page 0 after it, so the first table entry is the
        // larger one.
        const int n = recordsReversed ? static_cast<int>(records.size()) - 1 - i : i;
        offsets[n] = recordsAt + static_cast<LONG>(body.size());
        body += records[n];
    }
    // Overrides come last so that they replace computed offsets. Each key must be the 0-based
    // index of an existing page, as the list does not grow here.
    for (auto o = offsetOverrides.cbegin(); o != offsetOverrides.cend(); ++o)
        offsets[o.key()] = o.value();

    afterHeaderBlock = prefix + Bytes([&](Archive& ar) {
                           ar.WriteInt32(statedPageCount.value_or(static_cast<LONG>(pages.size())));
                           for (LONG offset : offsets)
                               ar.WriteInt32(offset);
                       }) +
                       rip + body;
    return HeaderBytes();
}

// With the prefix "p", index 0 gives "p1.spl" for part -1 and "p1^1.spl" for part 0.
QString SpoolJobFixture::PageFileName(int index, int part) const
{
    return pagePrefix + QString::number(index + 1) + (part == -1 ? QString() : QStringLiteral("^%1").arg(part + 1)) +
           QStringLiteral(".spl");
}

bool SpoolJobFixture::WriteFlatJob(const QString& path, bool withPageFiles)
{
    if (!WriteFile(path, FlatHeaderBytes()))
        return false;
    if (!withPageFiles)
        return true;
    const QDir folder = QFileInfo(path).dir();
    // A prefix may put the page files in a folder below the header's, named with either separator.
    const auto pageFile = [&](int n, int part) {
        // Only the path on disk has its backslashes turned; the header keeps the prefix as it was
        // set. A prefix of "sub\p" leads to sub/p1.spl, and the folder is made first because
        // opening a file does not create it.
        const QString file = folder.filePath(PageFileName(n, part).replace(QLatin1Char('\\'), QLatin1Char('/')));
        QDir().mkpath(QFileInfo(file).path());
        return file;
    };
    for (int n = 0; n < pages.size(); ++n) {
        const Page& page = pages[n];
        // Page files start with the real RIP bytes, even when statedRipLength puts another length
        // in the header.
        if (!WriteFile(pageFile(n, -1), ripData + page.spool))
            return false;
        for (auto part = page.parts.cbegin(); part != page.parts.cend(); ++part)
            if (!WriteFile(pageFile(n, part.key()), ripData + part.value()))
                return false;
    }
    return true;
}

// The length must not be negative. For 0 the archive is not touched, so the call also works at its
// end.
QByteArray ReadArchiveBytes(Archive& ar, int length)
{
    QByteArray bytes(length, 0);
    if (length)
        ar.ReadExact(bytes.data(), static_cast<unsigned>(length));
    return bytes;
}
