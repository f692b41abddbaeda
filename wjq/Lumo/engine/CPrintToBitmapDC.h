#pragma once
// The off-screen bitmap that the file-writing destinations draw a page into: a 24-bit RGB
// picture at a resolution, white at first, and the writing of it as a file with the look-up
// table, sharpening and quarter turns of the output, in that order.

#include "Lumo/engine/CPrintTo.h"

#include <memory>

class DeviceContext;
class Variant;
struct SharpenValues;

class CPrintTo::CBitmapDC
{
public:
    CBitmapDC();
    ~CBitmapDC();
    CBitmapDC(const CBitmapDC&) = delete;
    CBitmapDC& operator=(const CBitmapDC&) = delete;

    // A white picture of width x height pixels at the resolution. False when it cannot be had.
    bool Create(int dpiX, int dpiY, int width, int height);
    // The context to draw into; null before Create and after Save.
    DeviceContext* GetDC() const { return m_dc.get(); }

    // Writes the picture to path as a file of format (the bitmap format codes) with quality (used
    // for JPEG only), after the look-up table (when not empty), sharpening (when on) and rotation
    // quarter turns. The picture is handed over to the writer: the context is gone afterwards.
    // False when the file was not written; a failing table, sharpening or turn raises a ComError.
    bool Save(const CString& path, const Variant& lutTable, const SharpenValues& sharpen, int format, int quality,
              int rotation);

private:
    std::unique_ptr<DeviceContext> m_dc;
    int m_dpiX = 0;
    int m_dpiY = 0;
};
