/*
 * Decodes a JPEG from a device into an RGB888 picture with libjpeg, scaled down in eighths as far
 * as the needed size allows. Decode sets up the library and calls Run, which reads the header,
 * checks the sizes and fills the rows, while the source callbacks feed it blocks from the device.
 * Library errors reach ErrorExit, which jumps to the setjmp armed last: Decode's during creation,
 * Run's afterwards. Decode then releases the library's memory whichever way Run ended.
 */
#include "imaging/JpegDecoder.h"

#include <QIODevice>
#include <QImage>

#include <algorithm>
#include <csetjmp>
#include <memory>
#include <cstdio>
#include <vector>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

namespace
{
constexpr int BufferSize = 1 << 16;

// pub must stay the first member: libjpeg hands back a pointer to it, which ErrorExit casts to the
// whole struct. Source relies on the same layout.
struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->escape, 1);
}

// Warnings come with level -1. libjpeg would go on decoding after one; here it ends the decode
// just as an error does.
void EmitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return; // trace messages
    // Warnings that say nothing about the pixels pass; every other one is damage.
    const int code = cinfo->err->msg_code;
    if (code == JWRN_ADOBE_XFORM || code == JWRN_JFIF_MAJOR || code == JWRN_BOGUS_ICC)
        return;
    ErrorExit(cinfo);
}

struct Source
{
    jpeg_source_mgr pub;
    QIODevice* device;
    JOCTET* buffer;
};

void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<Source*>(cinfo->src);
    const qint64 got = src->device->read(reinterpret_cast<char*>(src->buffer), BufferSize);
    if (got <= 0)
        ERREXIT(cinfo, JERR_INPUT_EOF); // a cut-off file (or a read that failed) is no picture
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = static_cast<size_t>(got);
    return TRUE;
}

// A skip may span several buffers. With 1000 bytes left and 70000 to skip, full reads leave 69000,
// then 3464, which are passed over in the last buffer. A skip past the end stops in
// FillInputBuffer.
void SkipInputData(j_decompress_ptr cinfo, long count)
{
    auto* src = reinterpret_cast<Source*>(cinfo->src);
    if (count <= 0)
        return;
    while (count > static_cast<long>(src->pub.bytes_in_buffer)) {
        count -= static_cast<long>(src->pub.bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

// The state that must survive a longjmp lives outside the function that calls setjmp.
struct Job
{
    jpeg_decompress_struct cinfo = {};
    ErrorManager errors;
    Source source = {};
    std::vector<JOCTET> buffer;
    std::vector<JSAMPROW> rows;
    std::vector<JSAMPLE> cmyk;
    QImage out;
};

// Rounds up, in 64 bits so the product cannot overflow: side 1001 at 3/8 gives 3010 / 8 = 376.
int CeilScaled(int side, int m)
{
    return static_cast<int>((static_cast<long long>(side) * m + 7) / 8);
}

// Runs the decode; false with the library's message when it failed.
bool Run(Job& job, const QSize& needed, qint64 maxPixels, HRESULT& hr)
{
    jpeg_decompress_struct& cinfo = job.cinfo;
    // Takes over the jump target from Decode. A jump runs no destructors, so rows and cmyk belong
    // to job instead of being locals here.
    if (setjmp(job.errors.escape)) {
        hr = cinfo.err->msg_code == JERR_OUT_OF_MEMORY ? E_OUTOFMEMORY : E_FAIL;
        return false;
    }
    jpeg_read_header(&cinfo, TRUE);
    const QSize stored(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height));
    // The frame header's own size is what the decoder allocates for, whatever else was measured.
    if (static_cast<qint64>(stored.width()) * stored.height() > maxPixels) {
        hr = E_OUTOFMEMORY;
        return false;
    }
    cinfo.scale_num = static_cast<unsigned>(JpegDecoder::ScaleFor(stored, needed));
    cinfo.scale_denom = 8;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but neither into RGB, so such pictures are converted by hand
    // below.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_calc_output_dimensions(&cinfo);
    const int width = static_cast<int>(cinfo.output_width);
    const int height = static_cast<int>(cinfo.output_height);
    if (static_cast<qint64>(width) * height > maxPixels) {
        hr = E_OUTOFMEMORY;
        return false;
    }
    job.out = QImage(width, height, QImage::Format_RGB888);
    if (job.out.isNull()) {
        hr = E_OUTOFMEMORY;
        return false;
    }
    if (cmyk)
        job.cmyk.resize(static_cast<size_t>(width) * 4);
    job.rows.resize(1);
    jpeg_start_decompress(&cinfo);
    uchar* const bits = job.out.bits();
    const qsizetype stride = job.out.bytesPerLine();
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        uchar* row = bits + stride * y;
        if (!cmyk) {
            // Straight into the picture's row, several at a time where the decoder offers them.
            const int count = std::min<int>(static_cast<int>(cinfo.rec_outbuf_height), height - y);
            job.rows.resize(static_cast<size_t>(count));
            // Uses stride, not width * 3, because QImage pads rows to 4 bytes: 5 pixels take 16
            // bytes, not 15.
            for (int k = 0; k < count; ++k)
                job.rows[static_cast<size_t>(k)] = bits + stride * (y + k);
            jpeg_read_scanlines(&cinfo, job.rows.data(), static_cast<JDIMENSION>(count));
            continue;
        }
        JSAMPROW in = job.cmyk.data();
        jpeg_read_scanlines(&cinfo, &in, 1);
        // CMYK as Adobe writes it, inverted: each colour is its ink's complement times black's.
        for (int x = 0; x < width; ++x) {
            // 255 means no ink here. With C 200 and K 128, red is 200 * 128 / 255 = 100; K 0 gives
            // black whatever the colours.
            const int k = in[x * 4 + 3];
            row[x * 3] = static_cast<uchar>(in[x * 4] * k / 255);
            row[x * 3 + 1] = static_cast<uchar>(in[x * 4 + 1] * k / 255);
            row[x * 3 + 2] = static_cast<uchar>(in[x * 4 + 2] * k / 255);
        }
    }
    // Reads on to the end marker, so a file cut off after its last row still fails.
    jpeg_finish_decompress(&cinfo);
    hr = S_OK;
    return true;
}
} // namespace

// Finds the smallest scale whose two sides both cover needed. For 4000 x 3000 and 1000 x 700, 1/8
// gives 500 x 375, too small, and 2/8 gives 1000 x 750, so the result is 2. An empty size, or a
// picture smaller than needed, gives 8, the full size.
int JpegDecoder::ScaleFor(const QSize& stored, const QSize& needed)
{
    if (needed.isEmpty() || stored.isEmpty())
        return 8;
    for (int m = 1; m < 8; ++m)
        if (CeilScaled(stored.width(), m) >= needed.width() && CeilScaled(stored.height(), m) >= needed.height())
            return m;
    return 8;
}

HRESULT JpegDecoder::Decode(QIODevice& device, const QSize& needed, qint64 maxPixels, QImage& picture, QString& error)
{
    picture = QImage();
    auto job = std::make_unique<Job>();
    job->buffer.resize(BufferSize);
    jpeg_decompress_struct& cinfo = job->cinfo;
    // jpeg_std_error installs handlers whose error_exit ends the process, so ours must be set
    // after it and before any other library call.
    cinfo.err = jpeg_std_error(&job->errors.pub);
    job->errors.pub.error_exit = ErrorExit;
    job->errors.pub.emit_message = EmitMessage;
    if (setjmp(job->errors.escape)) {
        // jpeg_create_decompress itself failed (out of memory).
        error = QStringLiteral("Not enough memory to decode the picture.");
        return E_OUTOFMEMORY;
    }
    // Clears cinfo except for err, so the source can be attached only after this call.
    jpeg_create_decompress(&cinfo);
    job->source.pub.init_source = InitSource;
    job->source.pub.fill_input_buffer = FillInputBuffer;
    job->source.pub.skip_input_data = SkipInputData;
    job->source.pub.resync_to_restart = jpeg_resync_to_restart;
    job->source.pub.term_source = TermSource;
    job->source.device = &device;
    job->source.buffer = job->buffer.data();
    cinfo.src = &job->source.pub;
    HRESULT hr = E_FAIL;
    const bool ok = device.seek(0) && Run(*job, needed, maxPixels, hr);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) {
        if (hr == E_OUTOFMEMORY)
            error = QStringLiteral("The picture is too large for the memory there is.");
        else
            error = QStringLiteral("The picture is damaged: %1").arg(QString::fromLocal8Bit(job->errors.message));
        return FAILED(hr) ? hr : E_FAIL;
    }
    picture = std::move(job->out);
    return S_OK;
}
