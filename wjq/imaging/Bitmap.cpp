/*
 * Holds one picture with its resolution and loads, alters, draws and saves it; results are
 * HRESULTs, and many failures also leave a text for the user. The ways of loading, from a path or
 * a stream, meet in Impl::Decode, which picks a decoder by format code, converts to 24 bits,
 * resamples if asked and turns the picture upright before taking it over. Progress steps and
 * wished sizes are set before a load and used up by it. SavePersisted writes a 24-byte header
 * followed by a PNG, which LoadPersisted and LoadFromStream both read back.
 */
#include "imaging/Bitmap.h"

#include "imaging/BitmapEvents.h"
#include "imaging/BitmapFileInfo.h"
#include "imaging/BitmapFormat.h"
#include "imaging/JpegDecoder.h"
#include "imaging/LutTable.h"
#include "imaging/LutTableVariant.h"
#include "imaging/PictureOps.h"
#include "imaging/ProgressDevice.h"
#include "imaging/ResolutionEraser.h"
#include "imaging/TargaReader.h"
#include "imaging/TargaWriter.h"
#include "platform/DeviceContext.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

#include <cmath>

namespace
{
// The largest picture held: 400 megapixels are 1.2 GB at 24 bits. Headers that promise more are
// refused before anything is allocated.
constexpr qint64 MaxPixels = 400LL * 1000 * 1000;
// Streams longer than this are not read into memory.
constexpr qint64 MaxStreamBytes = 1LL << 30;

// The stream form of a bitmap inside job files.
constexpr char PersistMagic[4] = {'Q', 'B', 'M', 'P'};
// Readers compare this for equality, so raising it makes streams already written unreadable unless
// they learn to accept both numbers.
constexpr int PersistVersion = 1;
// Layout, little-endian: magic at 0 (4 bytes), version at 4 (2), header size at 6 (2), width at 8
// (4), height at 12 (4), horizontal and vertical dpi at 16 and 18 (2 each), length of the picture
// file at 20 (4). Loading uses the magic, version, dpi and length; the sizes come from the
// embedded file itself.
constexpr int PersistHeaderSize = 24;

bool IsJpeg(int format)
{
    return format == BitmapFormat::JpegJfif || format == BitmapFormat::JpegJfifProgressive ||
           format == BitmapFormat::JpegExif || format == BitmapFormat::JpegExifProgressive;
}

int DotsPerMetre(double dpi)
{
    return static_cast<int>(std::lround(dpi / 0.0254));
}

// Lowest byte first: 0x0118 in 2 bytes is written as 18 01. Bits above the given width are
// dropped.
void PutLe(QByteArray& out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The caller makes sure that at + bytes lies within the data, and bytes is at most 4. Going
// through uchar keeps a byte such as 0xFF from being sign-extended over the higher bytes.
quint32 GetLe(const QByteArray& in, int at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<quint32>(static_cast<uchar>(in[at + i])) << (8 * i);
    return v;
}

// Reads what is left of a stream; false when it cannot be read or is too long.
bool ReadRest(IStream* stream, QByteArray& out, qint64 limit)
{
    ULONGLONG size = 0, position = 0;
    // Seeking by 0 from the current position moves nothing and only reports where the stream
    // stands. A position past the end is refused first, as the unsigned subtraction below would
    // wrap.
    if (FAILED(stream->GetSize(&size)) || FAILED(stream->Seek(0, 1, &position)) || position > size)
        return false;
    const ULONGLONG left = size - position;
    // The limit also keeps the length within the int that QByteArray::resize takes.
    if (left > static_cast<ULONGLONG>(limit))
        return false;
    out.resize(static_cast<int>(left));
    qint64 done = 0;
    while (done < out.size()) {
        ULONG got = 0;
        const ULONG chunk = static_cast<ULONG>(std::min<qint64>(out.size() - done, 1 << 24));
        if (FAILED(stream->Read(out.data() + done, chunk, &got)))
            return false;
        // A stream that ends earlier than its stated size is no failure here: the data is cut to
        // what arrived, and the decoder judges it.
        if (got == 0)
            break;
        done += got;
    }
    out.resize(static_cast<int>(done));
    return true;
}

// Runs one operation of the interface: no exception leaves it. A failed allocation answers
// E_OUTOFMEMORY, anything else E_FAIL.
template <class Operation>
HRESULT Guarded(QString& error, Operation operation)
{
    // What the operation returns passes through unchanged; the error text is only written here
    // when an exception was caught.
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        error = QStringLiteral("Not enough memory for the picture.");
        return E_OUTOFMEMORY;
    } catch (...) {
        error = QStringLiteral("The picture could not be worked on.");
        return E_FAIL;
    }
}

// Unlike ReadRest, an early end is a failure. Treating a read of 0 bytes as the end also keeps the
// loop from spinning forever.
bool ReadExact(IStream* stream, char* into, qint64 length)
{
    qint64 done = 0;
    while (done < length) {
        ULONG got = 0;
        const ULONG chunk = static_cast<ULONG>(std::min<qint64>(length - done, 1 << 24));
        if (FAILED(stream->Read(into + done, chunk, &got)) || got == 0)
            return false;
        done += got;
    }
    return true;
}
} // namespace

// State shared by the operations. The steps, user, decodeSize and neededSize fields apply to a
// coming load and are reset by Decode; the others last until changed.
struct Bitmap::Impl
{
    QImage picture;
    // 0 means that the resolution is unknown. These are the values reported and persisted; the
    // dots per metre inside the QImage are a rounded copy of them.
    double dpiX = 0;
    double dpiY = 0;
    int steps = 0;
    void* user = nullptr;
    // Not owned: whoever sets it keeps it alive, or sets null before it goes away.
    BitmapEvents* sink = nullptr;
    QSize decodeSize;
    QSize neededSize;
    // Mutable because const operations such as saving and drawing also record why they failed.
    mutable QString error;

    HRESULT Fail(HRESULT hr, const QString& text) const
    {
        error = text;
        return hr;
    }

    // Copies the known resolution into the image, from where the file writers take it. An axis of
    // 0 leaves the image's own value alone.
    void SyncResolution()
    {
        if (picture.isNull())
            return;
        if (dpiX > 0)
            picture.setDotsPerMeterX(DotsPerMetre(dpiX));
        if (dpiY > 0)
            picture.setDotsPerMeterY(DotsPerMetre(dpiY));
    }

    // Decodes picture number index of the data in device, described by info.
    // Checks the bit depth, opens the file and reads its header; the picture is emptied first.
    HRESULT OpenForDecode(const QString& path, int bits, QFile& file, BitmapFileInfo& info);
    // Loads the picture of the file, its stored picture of that size when one is given.
    HRESULT LoadPath(const QString& path, int bits, const QSize* storedSize);
    HRESULT Decode(QIODevice& device, const BitmapFileInfo& info, int index);
    // Loads from data held in memory: our stream form or a picture file.
    HRESULT DecodeData(const QByteArray& data);
    // Loads a picture file held in memory.
    HRESULT DecodeFile(const QByteArray& data);
    HRESULT Save(const QString& path, int format, int options, int quality) const;
};

// info must describe the same data that device delivers, since the decoder, orientation and sizes
// are chosen from it. The held picture is replaced only on success. A picture over the limit is
// refused before the sink hears of the load, so LoadFinished is not sent for it either.
HRESULT Bitmap::Impl::Decode(QIODevice& device, const BitmapFileInfo& info, int index)
{
    // The information object reports sizes as the picture is seen; the decoder works on the
    // picture as stored, which the recorded orientation then turns upright.
    const int orientation = info.Orientation(index);
    // For example, a picture stored as 4000 x 3000 that has to be turned a quarter is seen as 3000
    // x 4000. A preview asked for at 300 x 400 is then decoded and resampled at 400 x 300, and
    // only the final turn makes it 300 x 400.
    const bool swaps = PictureOps::SwapsSides(orientation);
    const QSize seen = info.StoredSizes().value(index, info.Size());
    const bool exact = decodeSize.isValid() && !decodeSize.isEmpty();
    const QSize wantedSeen = exact ? decodeSize : seen;
    // An exact size also serves as the needed size and overrides the one set separately.
    const QSize neededSeen = exact ? decodeSize : neededSize;
    const QSize stored = swaps ? seen.transposed() : seen;
    const QSize wanted = swaps ? wantedSeen.transposed() : wantedSeen;
    const QSize needed = swaps ? neededSeen.transposed() : neededSeen;
    // Cleared before anything below can fail, so that a refused or cancelled load does not hand
    // its wishes to the next one. The local copies serve the rest of this load.
    decodeSize = QSize();
    neededSize = QSize();
    const int eventSteps = steps;
    void* const eventUser = user;
    steps = 0;
    user = nullptr;
    // Multiplied in 64 bits, as two large sides can overflow an int. 20000 x 20000 is exactly the
    // limit and passes; 20001 x 20000 does not.
    if (static_cast<qint64>(stored.width()) * stored.height() > MaxPixels ||
        static_cast<qint64>(wanted.width()) * wanted.height() > MaxPixels)
        return Fail(E_OUTOFMEMORY, QStringLiteral("The picture is too large."));

    if (sink)
        sink->LoadStarting(eventSteps, eventUser);
    // The decoders read through this wrapper instead of the device itself, which is how a
    // cancelled load becomes known here.
    ProgressDevice progress(&device, sink, eventSteps, eventUser);
    QImage image;
    // Guarded turns an exception from a decoder into a result, so the code below still runs and
    // the sink gets its LoadFinished.
    HRESULT hr = Guarded(error, [&]() -> HRESULT {
        HRESULT decoded = S_OK;
        if (IsJpeg(info.FormatCode())) {
            QString why;
            decoded = JpegDecoder::Decode(progress, needed, MaxPixels, image, why);
            // Asked before the decoder's own result: a cancelled read may look like damaged data
            // to the decoder, and the caller should get E_ABORT.
            if (progress.Aborted())
                return Fail(E_ABORT, QStringLiteral("Loading was cancelled."));
            if (FAILED(decoded))
                return Fail(decoded, why);
        } else if (info.FormatCode() == BitmapFormat::Targa) {
            decoded = TargaReader::Decode(progress, MaxPixels, image);
            if (progress.Aborted())
                return Fail(E_ABORT, QStringLiteral("Loading was cancelled."));
            if (FAILED(decoded))
                return Fail(decoded, decoded == E_OUTOFMEMORY ? QStringLiteral("The picture is too large.")
                                                              : QStringLiteral("The picture is damaged."));
        } else {
            QImageReader reader(&progress, BitmapFormat::QtReaderName(info.FormatCode()));
            // The orientation is applied once, by Orient below; a reader that turned the picture
            // as well would turn it twice.
            reader.setAutoTransform(false);
            if (index > 0 && !reader.jumpToImage(index))
                return Fail(E_FAIL, QStringLiteral("The stored picture cannot be found."));
            // The reader's own idea of the size is what it will allocate: it must keep to the
            // limit too, whatever the header read above made of the file.
            const QSize own = reader.size();
            if (own.isValid() && static_cast<qint64>(own.width()) * own.height() > MaxPixels)
                return Fail(E_OUTOFMEMORY, QStringLiteral("The picture is too large."));
            // Compared by area, so a reader that gives 3000 x 4000 for a stored 4000 x 3000
            // passes.
            if (own.isValid() &&
                static_cast<qint64>(own.width()) * own.height() > static_cast<qint64>(stored.width()) * stored.height())
                return Fail(E_FAIL, QStringLiteral("The picture is larger than its header states."));
            if (!reader.read(&image) || image.isNull())
                return progress.Aborted() ? Fail(E_ABORT, QStringLiteral("Loading was cancelled."))
                                          : Fail(E_FAIL, QStringLiteral("The picture is damaged: %1").arg(reader.errorString()));
        }
        if (!progress.Finish())
            return Fail(E_ABORT, QStringLiteral("Loading was cancelled."));
        image = PictureOps::ToRgb888(std::move(image));
        if (image.isNull())
            return Fail(E_OUTOFMEMORY, QStringLiteral("The picture is too large."));
        // A preview's exact size comes from our own filter, after the decoder's reduced scale.
        if (exact && image.size() != wanted) {
            // wanted is in the stored orientation, as the picture has not been turned yet.
            image = PictureOps::Resample(image, wanted.width(), wanted.height());
            if (image.isNull())
                return Fail(E_OUTOFMEMORY, QStringLiteral("The picture is too large."));
        }
        return S_OK;
    });
    if (SUCCEEDED(hr) && !PictureOps::Orient(image, orientation))
        hr = Fail(E_OUTOFMEMORY, QStringLiteral("The picture is too large."));
    if (SUCCEEDED(hr)) {
        // Only here does the new picture take the place of the old one. The resolution comes from
        // the file information and is then written into the image, over what the decoder may have
        // set there.
        picture = std::move(image);
        dpiX = info.DpiX();
        dpiY = info.DpiY();
        SyncResolution();
        error.clear();
    }
    if (sink)
        sink->LoadFinished(hr, eventUser);
    return hr;
}

HRESULT Bitmap::Impl::DecodeData(const QByteArray& data)
{
    // Data shorter than a header, or without the magic, is taken for a plain picture file.
    if (data.size() >= PersistHeaderSize && data.startsWith(QByteArray(PersistMagic, 4))) {
        // Our stream form with its embedded picture file.
        const quint32 length = GetLe(data, 20, 4);
        // The size was checked above, so the subtraction cannot go below 0. Bytes after the stated
        // length are ignored.
        if (GetLe(data, 4, 2) != PersistVersion || length > static_cast<quint32>(data.size() - PersistHeaderSize))
            return Fail(E_FAIL, QStringLiteral("The bitmap stream is damaged."));
        const QByteArray file = data.mid(PersistHeaderSize, static_cast<int>(length));
        const double x = GetLe(data, 16, 2);
        const double y = GetLe(data, 18, 2);
        // The embedded data is a picture file, never the stream form again: a stream of nested
        // headers would otherwise recurse once per 24 bytes, copying the rest each time.
        const HRESULT hr = DecodeFile(file);
        // The header's whole dpi values replace those that the embedded file gave; 0 there makes
        // the resolution unknown again.
        if (SUCCEEDED(hr)) {
            dpiX = x;
            dpiY = y;
            SyncResolution();
        }
        return hr;
    }
    return DecodeFile(data);
}

HRESULT Bitmap::Impl::DecodeFile(const QByteArray& data)
{
    BitmapFileInfo info;
    if (FAILED(info.OpenData(data)))
        return Fail(E_FAIL, QStringLiteral("The stream holds no picture that can be read."));
    // The information object has read the headers from the data on its own, so the decoder gets a
    // fresh device that stands at the start.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return Decode(buffer, info, 0);
}

Bitmap::Bitmap() : d(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
Bitmap::~Bitmap() = default;

// Without a picture this is 0 with S_OK, not a failure; Height answers alike.
HRESULT Bitmap::Width(int* width) const
{
    if (!width)
        return E_POINTER;
    *width = d->picture.width();
    return S_OK;
}

HRESULT Bitmap::Height(int* height) const
{
    if (!height)
        return E_POINTER;
    *height = d->picture.height();
    return S_OK;
}

// Drops what was set for the next load, and the error text. The argument is not used, and the
// event sink stays.
HRESULT Bitmap::Prepare(int)
{
    // The picture and its resolution stay: image-list items are prepared before use.
    d->steps = 0;
    d->user = nullptr;
    d->decodeSize = QSize();
    d->neededSize = QSize();
    d->error.clear();
    return S_OK;
}

// Takes the image over without copying its pixels. When it is refused nothing has been moved, so
// the caller's image and the held one are both unchanged.
HRESULT Bitmap::AttachDib(QImage&& picture)
{
    if (picture.isNull() || picture.format() != QImage::Format_RGB888)
        return d->Fail(E_INVALIDARG, QStringLiteral("Only 24-bit pictures can be attached."));
    // Read before the move below, which leaves nothing to ask in the source.
    d->dpiX = picture.dotsPerMeterX() * 0.0254;
    d->dpiY = picture.dotsPerMeterY() * 0.0254;
    d->picture = std::move(picture);
    d->error.clear();
    return S_OK;
}

// Copies picture and resolution only; the sink, progress steps and wished sizes of either side
// stay its own. Copying from itself is refused with E_POINTER.
HRESULT Bitmap::CopyFrom(const Bitmap& other)
{
    if (&other == this)
        return E_POINTER;
    // QImage shares the pixels until one side writes: the copy costs nothing until then.
    d->picture = other.d->picture;
    d->dpiX = other.d->dpiX;
    d->dpiY = other.d->dpiY;
    d->error.clear();
    return S_OK;
}

// On success file is open at its start for Decode, as info reads the headers by path and not
// through it. A depth of 0 counts as 24. A wrong depth is refused before the held picture is
// dropped; after that, a failure leaves the bitmap empty.
HRESULT Bitmap::Impl::OpenForDecode(const QString& path, int bits, QFile& file, BitmapFileInfo& info)
{
    if (bits != 24 && bits != 0)
        return Fail(E_INVALIDARG, QStringLiteral("Pictures load at 24 bits."));
    picture = QImage();
    file.setFileName(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return Fail(STG_E_FILENOTFOUND, QStringLiteral("The file cannot be opened."));
    const HRESULT hr = info.Open(path);
    if (FAILED(hr))
        return Fail(hr, QStringLiteral("The file is not a picture that can be read."));
    return S_OK;
}

HRESULT Bitmap::Impl::LoadPath(const QString& path, int bits, const QSize* storedSize)
{
    return Guarded(error, [&] {
        QFile file;
        BitmapFileInfo info;
        const HRESULT hr = OpenForDecode(path, bits, file, info);
        if (FAILED(hr))
            return hr;
        // indexOf answers -1 for a size that the file does not hold, refused below. Without a
        // wished size the first picture is loaded.
        const int index = storedSize ? static_cast<int>(info.StoredSizes().indexOf(*storedSize)) : 0;
        if (index < 0)
            return Fail(E_INVALIDARG, QStringLiteral("The file holds no picture of that size."));
        return Decode(file, info, index);
    });
}

HRESULT Bitmap::LoadFile(const QString& path, int bits)
{
    return d->LoadPath(path, bits, nullptr);
}

// The size must match one of the stored sizes exactly; nothing is scaled to it.
HRESULT Bitmap::LoadStoredSize(const QString& path, int width, int height, int bits)
{
    const QSize size(width, height);
    return d->LoadPath(path, bits, &size);
}

HRESULT Bitmap::SaveFile(const QString& path, int format, int options, int quality) const
{
    return Guarded(d->error, [&] { return d->Save(path, format, options, quality); });
}

// Works on a copy that shares its pixels, so conversion to grey never touches the held picture.
// The format is first checked and then mapped to the code that the branches below compare with.
HRESULT Bitmap::Impl::Save(const QString& path, int format, int options, int quality) const
{
    if (!BitmapFormat::IsWritable(format))
        return Fail(E_INVALIDARG, QStringLiteral("Pictures cannot be written in that format."));
    if (picture.isNull())
        return Fail(E_UNEXPECTED, QStringLiteral("There is no picture to write."));
    if (path.isEmpty())
        return Fail(E_INVALIDARG, QStringLiteral("No file name."));
    const int code = BitmapFormat::WriteCode(format);
    // The grey option has no effect on Targa files, which are written from the picture as held.
    const bool grey = (options & BitmapFormat::OptionGrey) && code != BitmapFormat::Targa;

    QImage out = picture;
    if (grey) {
        out = out.convertToFormat(QImage::Format_Grayscale8);
        if (code == BitmapFormat::WindowsBitmap) {
            // Qt writes 8-bit Windows bitmaps only from a palette.
            QVector<QRgb> greys(256);
            for (int i = 0; i < 256; ++i)
                greys[i] = qRgb(i, i, i);
            QImage indexed(out.width(), out.height(), QImage::Format_Indexed8);
            indexed.setColorTable(greys);
            // Palette entry i is grey level i, so the grey bytes serve as indexes unchanged.
            // Copied row by row and only for the width, leaving out the padding at the end of the
            // lines.
            for (int y = 0; y < out.height(); ++y)
                std::memcpy(indexed.scanLine(y), out.constScanLine(y), static_cast<size_t>(out.width()));
            // The new image does not inherit the resolution of the grey one.
            indexed.setDotsPerMeterX(out.dotsPerMeterX());
            indexed.setDotsPerMeterY(out.dotsPerMeterY());
            out = std::move(indexed);
        }
        if (out.isNull())
            return Fail(E_OUTOFMEMORY, QStringLiteral("Not enough memory to write the picture."));
    }

    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
    // save leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(STG_E_WRITEFAULT, QStringLiteral("The file cannot be created: %1").arg(file.errorString()));

    bool written = false;
    if (code == BitmapFormat::Targa) {
        written = TargaWriter::Write(out, file);
    } else {
        // One unknown axis is enough to drop both. The file is then encoded in memory, because
        // ResolutionEraser works on the finished bytes before they go to disk.
        const bool noResolution = !(dpiX > 0) || !(dpiY > 0);
        QBuffer memory;
        QIODevice* target = &file;
        if (noResolution) {
            memory.open(QIODevice::WriteOnly);
            target = &memory;
        }
        // The last case covers both JPEG codes; they differ only in the progressive flag set
        // below.
        const char* name = code == BitmapFormat::Tiff ? "tiff"
                           : code == BitmapFormat::WindowsBitmap ? "bmp"
                           : code == BitmapFormat::Png ? "png"
                                                       : "jpeg";
        QImageWriter writer(target, name);
        if (code == BitmapFormat::Jpeg || code == BitmapFormat::JpegProgressive) {
            writer.setQuality(BitmapFormat::JpegQuality(quality));
            writer.setProgressiveScanWrite(code == BitmapFormat::JpegProgressive);
        } else if (code == BitmapFormat::Tiff) {
            // For Qt's TIFF writer 1 is LZW and 0 is uncompressed.
            writer.setCompression((options & BitmapFormat::OptionCompressed) ? 1 : 0);
        }
        written = writer.write(out);
        if (written && noResolution) {
            QByteArray data = memory.buffer();
            memory.close();
            // A short write counts as a failure, which the branch below turns into a cancelled
            // file.
            written = ResolutionEraser::Erase(data, code) && file.write(data) == data.size();
        }
    }
    if (!written) {
        file.cancelWriting();
        return Fail(STG_E_WRITEFAULT, QStringLiteral("The picture cannot be written."));
    }
    if (!file.commit())
        return Fail(STG_E_WRITEFAULT, QStringLiteral("The file cannot be written: %1").arg(file.errorString()));
    error.clear();
    return S_OK;
}

// src must lie wholly inside the picture. The failures answered here set no text, so LastErrorText
// may still hold an earlier one.
HRESULT Bitmap::Draw(DeviceContext& dc, const QRect& dest, const QRect& src, DWORD rop) const
{
    return Guarded(d->error, [&]() -> HRESULT {
        if (d->picture.isNull())
            return E_UNEXPECTED;
        if (src.isEmpty() || !d->picture.rect().contains(src))
            return E_INVALIDARG;
        return dc.DrawImage(d->picture, dest, src, rop) ? S_OK : E_FAIL;
    });
}

// The stored dpi values are left as they are, so a picture with fewer pixels also has a smaller
// printed size. A picture that already has the size is not touched.
HRESULT Bitmap::Resample(int width, int height, int bits)
{
    return Guarded(d->error, [&]() -> HRESULT {
        if (width <= 0 || height <= 0 || bits != 24)
            return d->Fail(E_INVALIDARG, QStringLiteral("Pictures resample to a positive size at 24 bits."));
        if (d->picture.isNull())
            return d->Fail(E_UNEXPECTED, QStringLiteral("There is no picture."));
        if (static_cast<qint64>(width) * height > MaxPixels)
            return d->Fail(E_OUTOFMEMORY, QStringLiteral("The picture would be too large."));
        if (d->picture.size() == QSize(width, height))
            return S_OK;
        QImage resampled = PictureOps::Resample(d->picture, width, height); // null on any failure
        if (resampled.isNull())
            return d->Fail(E_OUTOFMEMORY, QStringLiteral("Not enough memory to resample."));
        d->picture = std::move(resampled);
        return S_OK;
    });
}

// fraction is a part of a full turn: 0.25 is one quarter, 0.75 three, and 1.0 gives 4 & 3 = 0,
// which changes nothing. A thousandth of a quarter is tolerated: 0.2501 gives 1.0004 and passes,
// 0.26 gives 1.04 and is refused, as are NaN and negative turns.
HRESULT Bitmap::Turn(float fraction)
{
    return Guarded(d->error, [&]() -> HRESULT {
        const double quarters = fraction * 4.0;
        const double rounded = std::round(quarters);
        if (!std::isfinite(quarters) || std::fabs(quarters - rounded) > 1e-3 || rounded < 0 || rounded > 4)
            return d->Fail(E_INVALIDARG, QStringLiteral("Pictures turn by quarter turns."));
        const int turns = static_cast<int>(rounded) & 3;
        if (turns == 0)
            return S_OK;
        if (d->picture.isNull())
            return d->Fail(E_UNEXPECTED, QStringLiteral("There is no picture."));
        if (!PictureOps::Turn(d->picture, turns))
            return d->Fail(E_OUTOFMEMORY, QStringLiteral("Not enough memory to turn the picture."));
        // A quarter turn exchanges the axes: 300 x 600 dpi becomes 600 x 300. A half turn keeps
        // them.
        if (turns != 2)
            std::swap(d->dpiX, d->dpiY);
        return S_OK;
    });
}

// Holds for the next load, which hands both values to the sink and then forgets them. A negative
// count changes nothing.
HRESULT Bitmap::SetProgressSteps(int steps, void* user)
{
    if (steps < 0)
        return E_INVALIDARG;
    d->steps = steps;
    d->user = user;
    return S_OK;
}

// Reads from the current position to the end, so nothing else may follow the picture in the
// stream. Takes a plain picture file as well as the stream form; the second argument is not used.
HRESULT Bitmap::LoadFromStream(IStream* stream, int)
{
    return Guarded(d->error, [&]() -> HRESULT {
        if (!stream)
            return E_POINTER;
        d->picture = QImage();
        QByteArray data;
        if (!ReadRest(stream, data, MaxStreamBytes))
            return d->Fail(STG_E_READFAULT, QStringLiteral("The stream cannot be read."));
        return d->DecodeData(data);
    });
}

HRESULT Bitmap::SetResolution(double dpiX, double dpiY)
{
    // Written as negated comparisons so that NaN is refused too. Both values are checked before
    // either is stored; 0 is allowed and means unknown.
    if (!(dpiX >= 0) || !(dpiY >= 0) || !std::isfinite(dpiX) || !std::isfinite(dpiY))
        return E_INVALIDARG;
    d->dpiX = dpiX;
    d->dpiY = dpiY;
    d->SyncResolution();
    return S_OK;
}

// The kernel is made odd and then kept within 3 to 15: 4 becomes 5, 0 becomes 1 and then 3, 20
// becomes 21 and then 15.
HRESULT Bitmap::Sharpen(int kernel, int strength)
{
    return Guarded(d->error, [&]() -> HRESULT {
        if (d->picture.isNull())
            return d->Fail(E_UNEXPECTED, QStringLiteral("There is no picture."));
        // Kernels come from job files unchecked: make them usable rather than fail the page.
        kernel = std::clamp(kernel | 1, 3, 15);
        strength = std::clamp(strength, 0, 1000);
        if (!PictureOps::Sharpen(d->picture, kernel, strength))
            return d->Fail(E_OUTOFMEMORY, QStringLiteral("Not enough memory to sharpen."));
        return S_OK;
    });
}

HRESULT Bitmap::ApplyLutTable(const Variant& table)
{
    return Guarded(d->error, [&]() -> HRESULT {
        LutTable read;
        const HRESULT hr = LutTableVariant::ToTable(table, read);
        if (FAILED(hr))
            return d->Fail(hr, QStringLiteral("The table has an unknown layout."));
        return ApplyTable(read);
    });
}

HRESULT Bitmap::ApplyTable(const LutTable& table)
{
    return Guarded(d->error, [&]() -> HRESULT {
        // An empty table means no change and succeeds even without a picture.
        if (table.IsEmpty())
            return S_OK;
        // One channel serves all three colours, three give each colour its own curve, and four are
        // a master curve followed by the three colours. Interpolation needs at least 2 entries.
        if ((table.channels != 1 && table.channels != 3 && table.channels != 4) || table.entries < 2 ||
            table.bytes.size() < static_cast<qint64>(table.entries) * table.channels)
            return d->Fail(E_INVALIDARG, QStringLiteral("The table has an unknown layout."));
        if (d->picture.isNull())
            return d->Fail(E_UNEXPECTED, QStringLiteral("There is no picture."));
        // One 256-entry curve per colour, the master curve composed in, so the pass is one look-up.
        // A level falls between two entries of a table of other than 256 entries: its value lies on
        // the straight line between theirs.
        auto level = [&](int channel, int v) -> int {
            // With 17 entries, level 100 scales to 1600, which is entry 6 with a rest of 70. If
            // entries 6 and 7 hold 96 and 112, the result is (96 * 185 + 112 * 70 + 127) / 255 =
            // 100; the 127 rounds to the nearest.
            const int scaled = v * (table.entries - 1);
            const int entry = scaled / 255;
            const int rest = scaled % 255;
            // With 256 entries the rest is 0 for each level, so the table is read directly. Level
            // 255 also ends here, on the last entry, which keeps entry + 1 below from running past
            // the table.
            if (rest == 0)
                return table.At(entry, channel);
            return (table.At(entry, channel) * (255 - rest) + table.At(entry + 1, channel) * rest + 127) / 255;
        };
        PictureOps::Curve curves[3];
        for (int c = 0; c < 3; ++c) {
            for (int v = 0; v < 256; ++v) {
                // With four channels the colour's own curve comes first and the master curve in
                // channel 0 is applied to its result; the order matters, as curves do not commute.
                int out;
                if (table.channels == 1)
                    out = level(0, v);
                else if (table.channels == 3)
                    out = level(c, v);
                else
                    out = level(0, level(c + 1, v));
                curves[c][v] = static_cast<std::uint8_t>(out);
            }
        }
        if (!PictureOps::ApplyCurves(d->picture, curves[0], curves[1], curves[2]))
            return d->Fail(E_FAIL, QStringLiteral("The table could not be applied."));
        return S_OK;
    });
}

// Reads exactly one header and the file length it states, and leaves the stream right behind them,
// so other data may follow. LoadFromStream, in contrast, takes all that is left.
HRESULT Bitmap::LoadPersisted(IStream* stream)
{
    return Guarded(d->error, [&]() -> HRESULT {
        if (!stream)
            return E_POINTER;
        d->picture = QImage();
        QByteArray header(PersistHeaderSize, '\0');
        if (!ReadExact(stream, header.data(), PersistHeaderSize))
            return d->Fail(STG_E_READFAULT, QStringLiteral("The bitmap stream is cut off."));
        if (!header.startsWith(QByteArray(PersistMagic, 4)) || GetLe(header, 4, 2) != PersistVersion)
            return d->Fail(E_FAIL, QStringLiteral("The stream is not a bitmap stream."));
        const quint32 length = GetLe(header, 20, 4);
        ULONGLONG size = 0, position = 0;
        // The position is now behind the header. The length is held against what is really left
        // before memory is allocated for it.
        if (FAILED(stream->GetSize(&size)) || FAILED(stream->Seek(0, 1, &position)) || position > size ||
            length > size - position || length > MaxStreamBytes)
            return d->Fail(E_FAIL, QStringLiteral("The bitmap stream is cut off."));
        // The header goes back in front of the file, because DecodeData takes the resolution and
        // length from it.
        QByteArray data = header;
        data.resize(PersistHeaderSize + static_cast<int>(length));
        if (!ReadExact(stream, data.data() + PersistHeaderSize, length))
            return d->Fail(STG_E_READFAULT, QStringLiteral("The bitmap stream is cut off."));
        return d->DecodeData(data);
    });
}

HRESULT Bitmap::SavePersisted(IStream* stream) const
{
    return Guarded(d->error, [&]() -> HRESULT {
        if (!stream)
            return E_POINTER;
        if (d->picture.isNull())
            return E_UNEXPECTED;
        // Encoded in memory first, since the header in front has to state the length of the file.
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        QImageWriter writer(&png, "png");
        // PNG is lossless: the quality only trades file size against time.
        writer.setQuality(50);
        if (!writer.write(d->picture))
            return STG_E_WRITEFAULT;
        const QByteArray& file = png.buffer();
        QByteArray out;
        out.append(PersistMagic, 4);
        PutLe(out, PersistVersion, 2);
        PutLe(out, PersistHeaderSize, 2);
        PutLe(out, static_cast<quint32>(d->picture.width()), 4);
        PutLe(out, static_cast<quint32>(d->picture.height()), 4);
        // Rounded to whole dpi to fit 2 bytes: 299.9994 is written as 300, and anything above
        // 65535 as 65535. An unknown resolution stays 0.
        PutLe(out, static_cast<quint16>(std::clamp(std::lround(d->dpiX), 0L, 65535L)), 2);
        PutLe(out, static_cast<quint16>(std::clamp(std::lround(d->dpiY), 0L, 65535L)), 2);
        PutLe(out, static_cast<quint32>(file.size()), 4);
        out.append(file);
        ULONG written = 0;
        const HRESULT hr = stream->Write(out.constData(), static_cast<ULONG>(out.size()), &written);
        if (FAILED(hr))
            return hr;
        // A stream that took only part of the data reports success with a smaller count, which is
        // a failure here.
        return written == static_cast<ULONG>(out.size()) ? S_OK : STG_E_WRITEFAULT;
    });
}

// Null ends the notifications.
void Bitmap::SetEventSink(BitmapEvents* sink)
{
    d->sink = sink;
}

// The next decoded picture gets exactly this size, measured as seen after turning; proportions are
// not kept. An empty size means the full size.
void Bitmap::SetDecodeSize(const QSize& size)
{
    d->decodeSize = size;
}

// Only passed on to the JPEG decoder, and the result is not resampled to it. It has no effect when
// an exact decode size is set.
void Bitmap::SetNeededSize(const QSize& size)
{
    d->neededSize = size;
}

bool Bitmap::IsEmpty() const
{
    return d->picture.isNull();
}

QSize Bitmap::Size() const
{
    return d->picture.size();
}

double Bitmap::ResolutionX() const
{
    return d->dpiX;
}

double Bitmap::ResolutionY() const
{
    return d->dpiY;
}

// Refers to the held image, which later loads and changes replace. Copy the QImage to keep it; the
// pixels are shared until one side writes.
const QImage& Bitmap::Picture() const
{
    return d->picture;
}

// Hands the image out without copying pixels and leaves the bitmap empty; the resolution values
// stay.
QImage Bitmap::TakePicture()
{
    QImage out = std::move(d->picture);
    d->picture = QImage();
    return out;
}

// Meaningful only right after a failure: some failures return a code without setting a text, and
// not every success clears the old one.
QString Bitmap::LastErrorText() const
{
    return d->error;
}
