#include "Lumo/jobs/ReadPrintJob.h"

#include "Lumo/jobs/CImageFileScriptPrint.h"
#include "Lumo/jobs/CImageSource.h"
#include "Lumo/jobs/CompoundJobFile.h"
#include "Lumo/jobs/JobFileOpening.h"
#include "Lumo/jobs/JobHeader.h"
#include "Lumo/print/CutMarks.h"
#include "Ostra/Archive.h"
#include "Ostra/SharpenValues.h"
#include "Ostra/Variant.h"

namespace {

constexpr LONG kCodeProfile = -2;

// The least an image record takes, so that an image count the header cannot hold is refused at
// once. Major 1: schema, ignored int32, two empty strings, copies, two doubles, alignment, an
// empty index text, five ignored int32 and an empty VARIANT. Majors 2 to 4: schema, flags, two
// empty strings, copies, two doubles, cut marks without marks, alignment, an ignored int32 and
// an empty VARIANT.
constexpr ULONGLONG kLeastRecordBytesMajor1 = 2 + 4 + 1 + 1 + 4 + 8 + 8 + 4 + 1 + 20 + 2;
constexpr ULONGLONG kLeastRecordBytes = 2 + 4 + 1 + 1 + 4 + 8 + 8 + (2 + 1 + 4 + 4) + 4 + 4 + 2;

ColorSpaceEntry ReadColorSpaceEntry(Archive& ar)
{
    ColorSpaceEntry entry;
    ar.ReadInt32(entry.code);
    if (entry.code != kCodeProfile)
        return entry;
    LONG length = 0;
    ar.ReadInt32(length);
    if (length < 0)
        ARCHIVE_THROW_BAD_SCHEMA();
    if (static_cast<ULONGLONG>(length) > ar.Remaining())
        ARCHIVE_THROW_END_OF_FILE();
    QByteArray profile(length, Qt::Uninitialized);
    if (length)
        ar.ReadExact(profile.data(), static_cast<unsigned>(length));
    entry.profile = std::move(profile);
    return entry;
}

// The fields of one image record, read before the image is made.
struct ImageRecord
{
    CString imageName;
    CString itemKey;
    LONG copies = 0;
    double width = 0;
    double height = 0;
    LONG alignment = 0;
    CString indexText;
    Variant lookUpTable;
    bool useBitmaps = false;
    CutMarks cutMarks;
};

std::shared_ptr<CImageFileScriptPrint> MakeImage(const std::shared_ptr<CImageSource>& source, ImageRecord& record,
                                                 const CString& jobNote, const CString& jobName)
{
    auto image = std::make_shared<CImageFileScriptPrint>(source, record.imageName);
    image->itemKey = record.itemKey;
    image->jobNote = jobNote;
    image->jobName = jobName;
    image->copies = record.copies;
    image->width = static_cast<float>(record.width);
    image->height = static_cast<float>(record.height);
    image->alignment = record.alignment;
    image->indexText = record.indexText;
    image->lookUpTable = std::move(record.lookUpTable);
    image->useBitmaps = record.useBitmaps;
    image->cutMarks = std::move(record.cutMarks);
    return image;
}

// An image record of a major-1 job; false for a record of another major.
bool ReadImageMajor1(Archive& ar, ImageRecord& record)
{
    const WORD schema = ar.ReadSchema();
    if (SchemaMajor(schema) != 1)
        return false;
    LONG ignored = 0;
    ar.ReadInt32(ignored).ReadString(record.imageName).ReadString(record.itemKey).ReadInt32(record.copies);
    ar.ReadInt64(record.width).ReadInt64(record.height).ReadInt32(record.alignment).ReadString(record.indexText);
    for (int i = 0; i < 5; ++i)
        ar.ReadInt32(ignored);
    ar.ReadVariant(record.lookUpTable);
    // Later clients add sharpen values; this system does not use them.
    if (schema > 0x010F) {
        SharpenValues sharpen;
        ReadSharpenValues(ar, sharpen);
    }
    return true;
}

// An image record of a major 2 to 4 job (record majors 2 and 3); false for another major.
bool ReadImage(Archive& ar, ImageRecord& record)
{
    const int major = SchemaMajor(ar.ReadSchema());
    if (major != 2 && major != 3)
        return false;
    LONG flags = 0, ignored = 0;
    ar.ReadInt32(flags).ReadString(record.imageName).ReadString(record.itemKey).ReadInt32(record.copies);
    ar.ReadInt64(record.width).ReadInt64(record.height);
    ReadCutMarks(ar, record.cutMarks);
    ar.ReadInt32(record.alignment).ReadInt32(ignored).ReadVariant(record.lookUpTable);
    record.useBitmaps = (flags & 1) != 0;
    return true;
}

// The image count; the empty list (and false) for one that is negative or that the data left
// cannot hold.
bool ReadImageCount(Archive& ar, ULONGLONG leastRecordBytes, LONG& count)
{
    ar.ReadInt32(count);
    return count >= 0 && static_cast<ULONGLONG>(count) * leastRecordBytes <= ar.Remaining();
}

} // namespace

void ReadColorSpaceTableSingle(Archive& ar, ColorSpaceTable& table)
{
    ColorSpaceTable read;
    read[0] = ReadColorSpaceEntry(ar);
    table = std::move(read);
}

void ReadColorSpaceTable(Archive& ar, ColorSpaceTable& table)
{
    LONG count = 0;
    ar.ReadInt32(count);
    if (count < 0)
        ARCHIVE_THROW_BAD_SCHEMA();
    // Each entry takes at least its key and code.
    if (static_cast<ULONGLONG>(count) * 8 > ar.Remaining())
        ARCHIVE_THROW_END_OF_FILE();
    ColorSpaceTable read;
    for (LONG i = 0; i < count; ++i) {
        LONG key = 0;
        ar.ReadInt32(key);
        read[key] = ReadColorSpaceEntry(ar);
    }
    table = std::move(read);
}

JobFileContents ReadPrintJob(const CString& path)
{
    try {
        CompoundJobFile job;
        if (!job.Open(path, kJobKindPrint))
            return {};
        Archive& ar = job.Header();
        auto source = std::make_shared<CImageSource>(path);
        const int major = SchemaMajor(job.Schema());
        JobFileContents contents;

        if (major == 1) {
            ar.ReadString(source->jobText2).ReadString(source->jobText4);
            source->jobName = source->jobText4;
            LONG count = 0;
            if (!ReadImageCount(ar, kLeastRecordBytesMajor1, count))
                return {};
            for (LONG i = 0; i < count; ++i) {
                ImageRecord record;
                if (!ReadImageMajor1(ar, record))
                    return {};
                contents.images.append(MakeImage(source, record, source->jobText2, source->jobText4));
            }
        } else if (major >= 2 && major <= 4) {
            JobHeader header;
            header.Read(ar);
            if (!header.IsValid())
                return {};
            source->SetJobHeader(header);
            if (major >= 3) {
                auto table = std::make_unique<ColorSpaceTable>();
                if (major == 3)
                    ReadColorSpaceTableSingle(ar, *table);
                else
                    ReadColorSpaceTable(ar, *table);
                source->SetColorSpaceTable(std::move(table));
            }
            LONG count = 0;
            if (!ReadImageCount(ar, kLeastRecordBytes, count))
                return {};
            for (LONG i = 0; i < count; ++i) {
                ImageRecord record;
                if (!ReadImage(ar, record))
                    return {};
                contents.images.append(MakeImage(source, record, header.jobText2, header.jobText4));
            }
        } else {
            return {};
        }
        contents.source = std::move(source);
        return contents;
    } catch (...) {
        // Short reads, records of other versions, storage errors: not a job we can take.
        return {};
    }
}
