#pragma once
// A page made from an ordinary bitmap file: the picture laid out on paper by a pack, or printed at
// its own size ("same size": the pack has no id), with the page's corrections and crop/scale
// applied when it is drawn. The creators set pack, crop/scale, corrections and copies after
// making it.

#include "Lumo/jobs/CPage.h"
#include "Lumo/print/CPacks.h"
#include "Ostra/CropScale.h"

class CImageFileBitmap;

class CPageBitmap : public CPage
{
public:
    // One copy, an empty pack and the default crop/scale; name may be empty.
    CPageBitmap(std::shared_ptr<CImageFileBitmap> imageFile, const CString& name);

    std::unique_ptr<CPage> Clone() const override;
    bool IsScript() const override { return false; }
    // (page name, or the file name) + ": " + (the pack's name, or "same size").
    CString GetDisplayName(bool full) const override;
    // (page name, or the file's title cut before the "(" of its last ")") + " - " + (the pack's
    // name, or "same size").
    CString GetReference() const override;
    int GetCopies() const override { return m_copies; }
    // The pack's size, or, for a same-size page printed pixel to pixel, the picture's pixels at the
    // target's resolution (dots per inch; a resolution of 0 or below gives the pack's size).
    void GetPrintSize(float out[2], int resolutionX, int resolutionY) const override;
    // The bounding box of the pack's lenses, in inches.
    void GetSize(float out[2]) const override;
    // The picture's size in inches (0 once the image file has been let go).
    float GetWidth() const override;
    float GetHeight() const override;
    CPacks::CPack GetPack() const override { return m_pack; }
    // Draws the picture in its pack (or at its own size) into area of the device, with the
    // page's corrections, crop/scale and index line; false with the error text set.
    bool Render(RenderDevice& device, const QRect& area, const ImageSize& size) override;

    // The smallest picture of pixelWidth x pixelHeight that covers every lens of the pack at the
    // device resolution once the crop scale is applied (the lens turned to the picture's
    // orientation, as the pack lays it out); empty when nothing smaller than the picture does.
    static QSize NeededPictureSize(const CPacks::CPack& pack, int pixelWidth, int pixelHeight, double dpiX,
                                   double dpiY, double cropScale);

    const CString& GetPageName() const { return m_pageName; }
    const CString& GetFileName() const { return m_fileName; }
    void SetPack(const CPacks::CPack& pack) { m_pack = pack; }
    const CropScale& GetCropScale() const { return m_cropScale; }
    void SetCropScale(const CropScale& cropScale) { m_cropScale = cropScale; }

    // The name as references show it: cut at the nearest "(" before the last ")" (a "(" in the
    // first position does not count); the whole name when there is no such pair.
    static CString TrimReferenceName(const CString& name);

private:
    CPageBitmap(const CPageBitmap& other) = default;
    std::shared_ptr<CImageFileBitmap> Bitmap() const;
    CString PackName() const;

    CString m_pageName;
    CString m_fileName;
    CString m_fileTitle; // the file name without its extension, for references
    CPacks::CPack m_pack;
    CropScale m_cropScale;
};

// The page as a bitmap page; empty when it is a job-file page (or no page).
std::shared_ptr<CPageBitmap> GetPageBitmap(const std::shared_ptr<CPage>& page);
