#pragma once
// The page made from one image of a print job or one rasterised page of a spool job. It answers
// the page operations from its job image, by the image's kind: print images are drawn from their
// layout item, spool pages hand their printer data to the destination and are never drawn.

#include "Lumo/jobs/CPage.h"

class CImageFileScript;
class CImageFileScriptPrint;
class CImageFileScriptSpool;

class CPageScript : public CPage
{
public:
    // The image's copies; the names from the image and its job.
    explicit CPageScript(std::shared_ptr<CImageFileScript> image);

    std::unique_ptr<CPage> Clone() const override;
    bool IsScript() const override { return true; }
    // full: the job name, ": " and the image name (either alone when the other is empty);
    // else the image name.
    CString GetDisplayName(bool full) const override;
    CString GetImageName() const override;
    // The job name, then " - " and the image name (either alone when the other is empty).
    CString GetReference() const override;
    int GetCopies() const override { return m_copies; }
    // The image's size in inches (0 once the image file has been let go).
    void GetSize(float out[2]) const override;
    float GetWidth() const override;
    float GetHeight() const override;
    int GetAlignment() const override;
    // Print images: 1 when they have a cut mark; spool pages: 2 when they have a cut line; else 0.
    int GetCutMarkKind() const override;
    CutMarks GetCutMarks() const override;
    bool GetCutLineFlag() const override;
    QList<CutLine> GetCutLines() const override;
    // Deletes the archive given.
    void CloseFinalBitmap(Archive* archive) override;
    // Spool pages: true, with the job's printer name.
    bool IsSpool(CString* printer) const override;
    // Spool pages: the printer data of part (the page's OpenPageData); else null.
    Archive* OpenSpoolData(int* length, int part) override;
    void CloseSpoolData(Archive* archive) override;
    // Draw the image (Render) or one placed item of its layout (RenderItem) into area; false with
    // the error text set: "Unable to read page from print job file." when the image cannot be
    // opened for drawing (always for spool pages), else the failure's own text. RenderItem applies
    // the page's corrections, composed with the job's own table, to every picture of the item.
    bool RenderItem(RenderDevice& device, const QRect& area, const ImageSize& size, int item,
                    const ImageFrame& frame) override;
    bool Render(RenderDevice& device, const QRect& area, const ImageSize& size) override;

    // The alignment code a job image is drawn with: the print configuration's job-file alignment
    // when it is set (not 0), else the image's own.
    static int ScriptAlignment(int alignScript, int imageAlignment);

private:
    CPageScript(const CPageScript& other) = default;
    std::shared_ptr<CImageFileScript> Script() const;
    std::shared_ptr<CImageFileScriptPrint> Print() const;
    std::shared_ptr<CImageFileScriptSpool> Spool() const;
    // The alignment and index-line text of a drawing, from the printing configuration.
    void DrawingChoices(int& alignment, CString& indexText) const;
    // Sets the error text of a failed draw and returns false.
    bool FailWith(HRESULT hr);
    bool FailWithCaught();

    CString m_imageName;
    CString m_fullName;
    CString m_jobName;
};
