#pragma once
// The bitmap object: one 24-bit RGB picture in memory with its resolution, loaded from files or
// streams, resampled, turned, corrected by tables, sharpened, drawn into device contexts and
// written as files. Every operation answers an HRESULT and lets no exception out (a failed
// allocation is E_OUTOFMEMORY, any other failure inside E_FAIL); a failed operation leaves the
// picture as it was, except a failed load, which leaves the object empty.
//
// Pictures are held upright: a file whose camera recorded an orientation (Exif) loads turned as
// that orientation says, at the size the file information reports.
//
// Loading reads through a counting device, so progress events follow the bytes the decoder takes
// and a listener can stop a decode part-way.

#include "imaging/LutTarget.h"
#include "platform/IStream.h"
#include "platform/WinTypes.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

class QImage;
class DeviceContext;
class BitmapEvents;
struct LutTable;

class Bitmap : public LutTarget
{
public:
    Bitmap();
    ~Bitmap() override;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // Width and height in pixels (0 when empty). E_POINTER for a null out pointer.
    HRESULT Width(int* width) const;
    HRESULT Height(int* height) const;

    // Readies the object for use: forgets the settings meant for one load (progress steps and
    // their user pointer, the decode and needed sizes) and the last error. The picture and its resolution
    // stay, so an item handed out loaded (an image-list preview) is still loaded afterwards.
    HRESULT Prepare(int reserved = 0);

    // Takes over a picture made by the caller, which must be 24-bit RGB (QImage::Format_RGB888);
    // its dots per metre become the resolution. E_INVALIDARG for another format or a null picture.
    HRESULT AttachDib(QImage&& picture);

    // Copies the other bitmap's picture and resolution. E_POINTER when other is this object.
    HRESULT CopyFrom(const Bitmap& other);

    // Loads the file's first picture. bits 24 or 0 (0 keeps the file's depth, which is held as 24
    // bits too; grey files load as grey RGB). S_OK when loaded; E_INVALIDARG for other bits,
    // STG_E_FILENOTFOUND when the file cannot be opened, E_FAIL when it is not a picture we read
    // or is damaged, E_OUTOFMEMORY when the picture is too large, E_ABORT when a progress event
    // stopped it.
    HRESULT LoadFile(const QString& path, int bits);

    // Loads the stored picture of exactly width x height from a file that holds several (TIFF pages,
    // icons). E_INVALIDARG when the file has no such size; otherwise as LoadFile.
    HRESULT LoadStoredSize(const QString& path, int width, int height, int bits);

    // Writes the picture as a file of the format code (BitmapFormat.h) with its options and quality
    // code, with the resolution. S_OK exactly when the file was written completely; the file is
    // written beside the target and renamed over it, so a failure leaves an existing file as it
    // was. E_INVALIDARG for a format that is not written, E_UNEXPECTED when empty,
    // STG_E_WRITEFAULT when the file cannot be written.
    HRESULT SaveFile(const QString& path, int format, int options, int quality) const;

    // Draws the src part of the picture into dest of the context with the raster operation.
    // E_UNEXPECTED when empty, E_INVALIDARG when src is not inside the picture, E_FAIL when the
    // context refuses.
    HRESULT Draw(DeviceContext& dc, const QRect& dest, const QRect& src, DWORD rop) const;

    // Resamples to width x height (Lanczos-3 when shrinking, after an exact integer pre-shrink
    // for large factors; bicubic when growing), over all cores. bits must be 24. E_INVALIDARG for a size that is not positive, E_UNEXPECTED when empty.
    HRESULT Resample(int width, int height, int bits);

    // Turns the picture counter-clockwise by a fraction of a full turn: 0.25, 0.5 or 0.75 (0 and 1
    // leave it). The resolutions swap with quarter turns. E_INVALIDARG for other fractions.
    HRESULT Turn(float fraction);

    // The next load raises this many progress events with user as their pointer. steps 0 raises
    // none. E_INVALIDARG for negative steps.
    HRESULT SetProgressSteps(int steps, void* user);

    // Loads a picture from a stream holding a picture file, or the bitmap stream of SavePersisted,
    // read from the stream's position. Results as LoadFile.
    HRESULT LoadFromStream(IStream* stream, int reserved = 0);

    // The resolution written into files, in dots per inch (0: none). E_INVALIDARG when negative.
    HRESULT SetResolution(double dpiX, double dpiY);

    // Unsharp masking: the picture plus strength percent of its difference to a kernel x kernel
    // box blur. Kernels are made odd and kept within 3..15; strength within 0..1000.
    HRESULT Sharpen(int kernel, int strength);

    // Maps every pixel through a look-up table (LutTable.h); a level that falls between two
    // entries of a table of other than 256 entries takes the value between theirs. An empty table
    // changes nothing. E_INVALIDARG for a channel count other than 1, 3 or 4, fewer than 2
    // entries, or too few bytes; E_UNEXPECTED when empty.
    HRESULT ApplyTable(const LutTable& table);
    // The table target: the table as a VARIANT (LutTableVariant.h), applied to the pixels at
    // once; VT_EMPTY changes nothing.
    HRESULT ApplyLutTable(const Variant& table) override;

    // The stream form of a bitmap inside job files (the "@Bitmaps" storage): see docs/formats.md.
    // LoadPersisted reads one written by SavePersisted, from the stream's position.
    HRESULT LoadPersisted(IStream* stream);
    HRESULT SavePersisted(IStream* stream) const;

    // --- helpers for callers in this layer and above ---

    // The listener of progress events; nullptr disconnects. The listener must outlive the loads.
    void SetEventSink(BitmapEvents* sink);
    // The next load gives a picture of exactly this size (as the picture is seen): a JPEG decodes
    // at its smallest reduced scale not below it, so a preview never holds the full picture, and
    // our filter makes the rest. An empty size loads at the stored size.
    void SetDecodeSize(const QSize& size);
    // The next load needs at least this size (as seen; the device size of a print): a JPEG
    // decodes at its smallest reduced scale (M/8) not below it and is left at that size for the
    // drawing to reduce; other formats load whole. An empty size loads at the stored size.
    void SetNeededSize(const QSize& size);

    bool IsEmpty() const;
    QSize Size() const;
    double ResolutionX() const;
    double ResolutionY() const;
    // The picture (Format_RGB888); a null image when empty.
    const QImage& Picture() const;
    // Hands the picture over and leaves the object empty.
    QImage TakePicture();
    // A text for the last failure ("" after a success).
    QString LastErrorText() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
