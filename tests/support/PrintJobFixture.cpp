/*
 * Turns the lists of images and colour spaces into the header fields of the base class and then
 * writes the compound file. Compose does the first step and both Write overloads call it, so
 * changes to the lists take effect at the next write. ImageBytes and LutVariantBytes encode one
 * record each and can be used alone. The stated counts and lengths change only the number written,
 * never the data that follows, so a test can make the two disagree.
 */
#include "support/PrintJobFixture.h"

#include "Ostra/Archive.h"
#include "imaging/JobImagesWriter.h"
#include "platform/CompoundFileWriter.h"

namespace {

constexpr WORD kVtUi1 = 0x11;
constexpr WORD kVtArray = 0x2000;

void WriteColorSpaceEntry(Archive& ar, const PrintJobFixture::ColorSpace& entry)
{
    ar.WriteInt32(entry.code);
    // Code -2 is the one that carries a profile; for other codes the entry ends here, and a
    // profile or stated length that was set is ignored.
    if (entry.code != -2)
        return;
    ar.WriteInt32(entry.statedLength.value_or(static_cast<LONG>(entry.profile.size())));
    ar.Write(entry.profile.constData(), static_cast<unsigned>(entry.profile.size()));
}

} // namespace

PrintJobFixture::PrintJobFixture()
{
    kind = QStringLiteral("<print>");
    schema = 0x0200;
}

QByteArray PrintJobFixture::LutVariantBytes(const QByteArray& lut)
{
    return Bytes([&](Archive& ar) {
        if (lut.isEmpty()) {
            ar.WriteInt16(WORD(0));
            return;
        }
        ar.WriteInt16(WORD(kVtArray | kVtUi1));
        ar.WriteInt16(kVtUi1).WriteInt32(DWORD(1)); // element type, one dimension
        // The lower bound comes first and then the number of elements, so a table of 256 bytes is
        // written as 0, 256 and the bytes.
        ar.WriteInt32(LONG(0)).WriteInt32(static_cast<LONG>(lut.size()));
        ar.Write(lut.constData(), static_cast<unsigned>(lut.size()));
    });
}

QByteArray PrintJobFixture::ImageBytes(const Image& image)
{
    return Bytes([&](Archive& ar) {
        ar.WriteSchema(image.schema);
        // The layout follows the image's own schema and not the job's, so a test that wants major
        // 1 records must set it on each image. In major 1 the flags slot gets a fixed number and
        // image.flags is not written.
        const bool major1 = (image.schema >> 8) == 1;
        ar.WriteInt32(major1 ? LONG(0x55AA) : image.flags);
        ar.WriteString(image.name).WriteString(image.itemKey).WriteInt32(image.copies);
        ar.WriteInt64(image.width).WriteInt64(image.height);
        if (major1) {
            ar.WriteInt32(image.alignment).WriteString(image.indexText);
            for (LONG i = 0; i < 5; ++i)
                ar.WriteInt32(LONG(100 + i));
            const QByteArray lut = LutVariantBytes(image.lut);
            ar.Write(lut.constData(), static_cast<unsigned>(lut.size()));
            // The sharpen block depends on the minor too: 0x010F ends after the look-up table,
            // 0x0110 goes on with it.
            if (image.schema > 0x010F) {
                ar.WriteByte(BYTE('*')).WriteSchema(WORD(0x0100));
                ar.WriteByte(BYTE(image.sharpenOn ? 1 : 0)).WriteInt16(image.sharpenKernel).WriteInt16(image.sharpenStrength);
            }
            return;
        }
        ar.WriteSchema(WORD(0x0100)).WriteByte(BYTE(image.marksVertical ? 1 : 0)).WriteInt32(image.marksUnit);
        ar.WriteInt32(static_cast<LONG>(image.cutMarks.size()));
        for (const Mark& mark : image.cutMarks)
            ar.WriteInt64(mark.position).WriteByte(mark.flags);
        ar.WriteInt32(image.alignment).WriteInt32(LONG(0x7777));
        const QByteArray lut = LutVariantBytes(image.lut);
        ar.Write(lut.constData(), static_cast<unsigned>(lut.size()));
    });
}

// Sets headerBlock and afterHeaderBlock anew on each call, so values a test gave them directly are
// lost when it calls Write; to keep such values, call WriteCompound after Compose.
void PrintJobFixture::Compose()
{
    const int major = schema >> 8;
    QByteArray after;
    if (major == 1) {
        // Without the header block its note and name would be missing, so major 1 writes these two
        // strings right after the opening.
        headerBlock = false;
        after = Bytes([&](Archive& ar) { ar.WriteString(jobNote).WriteString(jobName); });
    } else {
        headerBlock = true;
        if (major == 3) {
            after = Bytes([&](Archive& ar) {
                // Major 3 has no count, so an entry must be there even when the list is empty;
                // code -1 then stands alone, with no profile after it.
                WriteColorSpaceEntry(ar, colorSpaces.isEmpty() ? ColorSpace{0, -1, {}, {}} : colorSpaces.first());
            });
        } else if (major == 4) {
            after = Bytes([&](Archive& ar) {
                ar.WriteInt32(statedColorSpaceCount.value_or(static_cast<LONG>(colorSpaces.size())));
                for (const ColorSpace& entry : colorSpaces) {
                    ar.WriteInt32(entry.key);
                    WriteColorSpaceEntry(ar, entry);
                }
            });
        }
    }
    after += Bytes([&](Archive& ar) { ar.WriteInt32(statedImageCount.value_or(static_cast<LONG>(images.size()))); });
    for (const Image& image : images)
        after += ImageBytes(image);
    afterHeaderBlock = after;
}

HRESULT PrintJobFixture::Write(const QString& path)
{
    Compose();
    return WriteCompound(path);
}

HRESULT PrintJobFixture::Write(const QString& path, const JobImagesWriter& images)
{
    Compose();
    CompoundFileWriter writer;
    HRESULT hr = writer.Create(path);
    if (SUCCEEDED(hr) && !headerStream.isEmpty())
        hr = writer.WriteStream(headerStream, HeaderBytes());
    // "@Images" is left out here because images.Write supplies it below; the other storages are
    // still made as in WriteCompound.
    for (const QString& storage : storages)
        if (SUCCEEDED(hr) && storage != QLatin1String("@Images"))
            hr = writer.CreateStorage(storage);
    for (const auto& stream : streams)
        if (SUCCEEDED(hr))
            hr = writer.WriteStream(stream.first, stream.second);
    if (SUCCEEDED(hr))
        hr = images.Write(writer);
    return SUCCEEDED(hr) ? writer.Close() : hr;
}
