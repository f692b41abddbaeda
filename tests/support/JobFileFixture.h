#pragma once
// Writes job files for tests from parameters: the opening (magic, kind, schema), the job header
// block with its check word, the kind's own fields around it, and the container's storages.
// The defaults make a sound print job of major 2 with an "@Images" storage; a test changes the one
// thing it is about. Records are encoded here on their own, not with the readers' code, so a
// fault on one side shows.
//
//   JobFileFixture job;
//   job.afterHeaderBlock = JobFileFixture::Bytes([](Archive& ar) { ar.WriteInt32(LONG(0)); });
//   job.checkWordOffset = 1;
//   ASSERT_EQ(job.WriteCompound(path), S_OK);

#include "Ostra/Guid.h"
#include "platform/WinTypes.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class Archive;

class JobFileFixture
{
public:
    // The opening.
    QByteArray magic = "@bqx@";          // written as it stands, any length
    CString kind = QStringLiteral("<print>");
    WORD schema = 0x0200;

    // Fields between the opening and the header block (the spool kinds' printer name).
    QByteArray beforeHeaderBlock;

    // The job header block; false leaves it out (print jobs of major 1).
    bool headerBlock = true;
    Guid jobId{0x1234ABCDu, 0x0102, 0x0304, {5, 6, 7, 8, 9, 10, 11, 12}};
    LONG jobKey = 0x00120034;
    CString firstText = QStringLiteral("first");
    CString secondText = QStringLiteral("second");
    ULONGLONG jobValue = 0x0102030405060708ull;
    CString jobNote = QStringLiteral("note");
    CString jobName = QStringLiteral("Order 4711");
    // Added to the right check word before it is written (1: off by one).
    int checkWordOffset = 0;

    // Fields after the header block: the image or page count and the records, and what follows.
    QByteArray afterHeaderBlock;

    // Container: the header stream's name (empty: none), storages and further streams. Paths
    // have '/' between the names, as CompoundFileWriter takes them.
    QString headerStream = QStringLiteral("@Header");
    QStringList storages{QStringLiteral("@Images")};
    QList<QPair<QString, QByteArray>> streams;

    // The check value of an id and key, computed here for the fixtures.
    static WORD CheckValue(const Guid& id, LONG key);

    // The bytes a writer function puts into an archive.
    static QByteArray Bytes(const std::function<void(Archive&)>& write);

    // The opening alone, and the job header block alone (with the check word as set above).
    QByteArray OpeningBytes() const;
    QByteArray HeaderBlockBytes() const;

    // The "@Header" stream, which is also the whole of a flat spool header file: opening,
    // beforeHeaderBlock, header block, afterHeaderBlock.
    QByteArray HeaderBytes() const;

    // Writes a compound job file at path; an HRESULT of CompoundFileWriter.
    HRESULT WriteCompound(const QString& path) const;
    // Writes HeaderBytes as a plain file at path (a flat spool job); false when that fails.
    bool WriteFlat(const QString& path) const;
};
