#pragma once
// Writes spool jobs ("<spool>") for tests, in both forms: the compound file with "@Pages" (schema
// major 1) and the flat header file with its page files beside it (majors 1 and 2). Builds on
// JobFileFixture (opening, job header block, container); records are encoded here field by
// field, not with the readers' code.
//
//   SpoolJobFixture job;               // one page, no cut lines
//   job.pages[0].spool = "printer data";
//   ASSERT_EQ(job.WriteCompoundJob(path), S_OK);
//   ASSERT_TRUE(job.WriteFlatJob(dir.filePath("order.spl")));  // header file and p1.spl beside it

#include "support/JobFileFixture.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <optional>

class Archive;

class SpoolJobFixture : public JobFileFixture
{
public:
    struct Line
    {
        LONG units = 3;
        double x = 2, y = 3, width = 4, height = 6, rotation = 0;
        LONG direction = 1;
        QList<float> positions;
        BYTE joined = 0; // written after the line in flat records of major 2
    };

    struct Page
    {
        WORD schema = 0x0100; // flat records may be of major 2
        CString name = QStringLiteral("Page 1");
        LONG copies = 1;
        double width = 6;
        double height = 4;
        LONG alignment = 0;
        BYTE cutLineFlag = 1; // written only when there are cut lines
        QList<Line> cutLines;
        // The count written; the number of cut lines when not set.
        std::optional<LONG> statedCutLineCount;
        QByteArray preview;                 // compound: the "Preview" stream; flat: in the record
        std::optional<LONG> statedPreviewLength; // flat: the length written; the preview's size when not set
        QByteArray spool;                   // compound: "Spool"; flat: the page file (after the RIP copy)
        QMap<int, QByteArray> parts;        // compound: "Spool#k"; flat: the file "^<k + 1>"
    };

    SpoolJobFixture();

    CString printerName = QStringLiteral("Studio Printer 9");
    QList<Page> pages{Page()};
    QByteArray ripData = "RIP-SETUP";
    // The RIP length written; the data's size when not set.
    std::optional<LONG> statedRipLength;
    // The page count written; the number of pages when not set.
    std::optional<LONG> statedPageCount;

    // Flat form: the page-file prefix, whether the records lie in the file in reverse order (the
    // page table then points backwards), and page offsets to write instead of the right ones.
    CString pagePrefix = QStringLiteral("p");
    bool recordsReversed = false;
    QMap<int, LONG> offsetOverrides;

    // The bytes of one page record, in the compound or the flat form.
    static QByteArray CompoundPageBytes(const Page& page);
    static QByteArray FlatPageBytes(const Page& page);

    // Writes the compound form (schema set to 0x0100 unless a test chose another major 1 minor).
    HRESULT WriteCompoundJob(const QString& path);
    // The whole flat header file.
    QByteArray FlatHeaderBytes();
    // Writes the flat header file at path and, beside it, each page's files (each beginning with
    // the RIP data, as clients write them); false when a file cannot be written.
    bool WriteFlatJob(const QString& path, bool withPageFiles = true);
    // The name of a page file beside the header: prefix, page number (1-based), "^<part + 1>"
    // when part is not -1, ".spl".
    QString PageFileName(int index, int part) const;
};

// The next length bytes of an archive that a reader handed out (page data, RIP blocks); raises the
// archive's end-of-file exception when fewer are there.
QByteArray ReadArchiveBytes(Archive& ar, int length);
