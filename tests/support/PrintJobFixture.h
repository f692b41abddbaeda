#pragma once
// Writes print jobs ("<print>") for tests: the header of the chosen schema major with its image
// records, the colour-space table of majors 3 and 4, and the container's storages. Builds on
// JobFileFixture (opening, job header block, container); records are encoded here field by field,
// not with the readers' code.
//
//   PrintJobFixture job;               // major 2, one image
//   job.images[0].cutMarks = {{1.5, 1}};
//   ASSERT_EQ(job.Write(path), S_OK);

#include "support/JobFileFixture.h"

#include <QByteArray>
#include <QList>
#include <optional>

class JobImagesWriter;

class PrintJobFixture : public JobFileFixture
{
public:
    struct Mark
    {
        double position = 0;
        BYTE flags = 0; // bit 0 a break, bit 1 joined
    };

    struct Image
    {
        // Majors 1 (with the index text and, above 0x010F, sharpen values) and 2 or 3.
        WORD schema = 0x0200;
        LONG flags = 0; // bit 0: use the ready bitmaps
        CString name = QStringLiteral("Image 1");
        CString itemKey = QStringLiteral("item1");
        LONG copies = 1;
        double width = 4;
        double height = 6;
        LONG alignment = 0;
        // Majors 2 and 3: the cut-marks record.
        bool marksVertical = false;
        LONG marksUnit = 3;
        QList<Mark> cutMarks;
        // Major 1.
        CString indexText;
        bool sharpenOn = true;
        std::int16_t sharpenKernel = 5;
        std::int16_t sharpenStrength = 80;
        // The look-up table: empty writes VT_EMPTY, else a one-dimensional byte array.
        QByteArray lut;
    };

    struct ColorSpace
    {
        LONG key = 0;
        LONG code = -2;
        QByteArray profile;
        // The length written for a profile (code -2); the profile's size when not set.
        std::optional<LONG> statedLength;
    };

    PrintJobFixture();

    QList<Image> images{Image()};
    // Written for majors 3 (the first entry only, as form A) and 4 (all, as form B).
    QList<ColorSpace> colorSpaces;
    // The count written for form B; the number of entries when not set.
    std::optional<LONG> statedColorSpaceCount;
    // The image count written; the number of images when not set.
    std::optional<LONG> statedImageCount;

    // The bytes of one image record as the schema of the image asks.
    static QByteArray ImageBytes(const Image& image);
    // The archive form of a byte look-up table VARIANT (VT_EMPTY for no bytes).
    static QByteArray LutVariantBytes(const QByteArray& lut);

    // Fills the header fields of JobFileFixture from the above for the schema's major.
    void Compose();
    // Compose, then WriteCompound.
    HRESULT Write(const QString& path);
    // Compose, then the compound file with "@Images" (and "@Bitmaps" when it has bitmaps) from
    // images in place of an empty "@Images".
    HRESULT Write(const QString& path, const JobImagesWriter& images);
};
