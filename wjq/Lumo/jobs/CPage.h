#pragma once
// The abstract printable page. The print engine, the Unprinted and Printed lists and the previews
// use nothing of a page but these virtual operations and the few plain helpers below. Two kinds
// exist: CPageBitmap (a bitmap file laid out by a pack) and CPageScript (one image or rasterised
// page of a job file). Pages are shared as std::shared_ptr<CPage>; no lock belongs to a page.

#include "Lumo/jobs/ItemState.h"
#include "Lumo/print/CPacks.h"
#include "Lumo/print/CutLine.h"
#include "Lumo/print/CutMarks.h"
#include "Ostra/Corrections.h"
#include "platform/WinTypes.h"

#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>
#include <memory>

class Archive;
class CBatch;
class CImageFile;
class CImageSource;
class RenderDevice;
struct ImageFrame;
struct ImageSize;

class CPage
{
public:
    // A new page: a new identity, no batch, queued, no corrections.
    CPage(std::shared_ptr<CImageFile> imageFile, int copies);
    virtual ~CPage();

    // A copy with the same identity, image file, batch, state, corrections and copies, and no
    // error text.
    virtual std::unique_ptr<CPage> Clone() const = 0;
    virtual bool IsScript() const = 0;
    virtual CString GetDisplayName(bool full) const;
    virtual CString GetImageName() const;
    // The name output files are made from.
    virtual CString GetReference() const;
    virtual int GetCopies() const;
    // The size to print at on a target of the given resolution, in inches; the page's size here.
    virtual void GetPrintSize(float out[2], int resolutionX, int resolutionY) const;
    virtual void GetSize(float out[2]) const = 0;
    virtual float GetWidth() const = 0;
    virtual float GetHeight() const = 0;
    // 0 default, 1 centred, 2-9 corners and edges.
    virtual int GetAlignment() const;
    // 0 none, 1 cut marks of an image layout, 2 cut lines of a rasterised page.
    virtual int GetCutMarkKind() const;
    virtual CutMarks GetCutMarks() const;
    virtual bool GetCutLineFlag() const;
    virtual QList<CutLine> GetCutLines() const;
    // Pass-through data of a page already rendered for the printer. No page kind has any; the
    // destinations still ask.
    virtual bool CanUseFinalBitmap() const;
    virtual CString GetFinalBitmapName() const;
    virtual Archive* OpenFinalBitmap(CString* formatName, int* length, bool landscape, int part);
    virtual void CloseFinalBitmap(Archive* archive);
    // Is this a rasterised spool page? printer (when given) receives the job's printer name.
    virtual bool IsSpool(CString* printer) const;
    // The printer data of part (-1: the whole page) with its length; null when there is none.
    // The caller hands it back to CloseSpoolData.
    virtual Archive* OpenSpoolData(int* length, int part);
    virtual void CloseSpoolData(Archive* archive);
    // The layout pack; an empty pack for kinds without one.
    virtual CPacks::CPack GetPack() const;
    // Draws one item of the job's layout into area; false with the error text set on failure.
    virtual bool RenderItem(RenderDevice& device, const QRect& area, const ImageSize& size, int item,
                            const ImageFrame& frame);
    // Draws the page into area of device; false with the error text set on failure.
    virtual bool Render(RenderDevice& device, const QRect& area, const ImageSize& size) = 0;

    // The text of an index line from templ: "@!" name, "@@" "@", "@D" date, "@T" time, "@F" the
    // input file's path, "@f" its file name, "@c" the corrections, "@p" the pack's name; any
    // other code and a final lone "@" give nothing. Every date and time code shows the one
    // instant now (local time).
    CString ExpandIndexLine(const CString& templ, const CString& name,
                            const QDateTime& now = QDateTime::currentDateTime()) const;
    // The corrections as "@c" shows them: I+5/C0/R-3/G0/B+12.
    static CString FormatCorrections(const Corrections& corrections);
    // "@D" and "@T" of an instant: 5-Mar-24 and 09:07:03, the same in every locale.
    static CString FormatIndexDate(const QDate& date);
    static CString FormatIndexTime(const QTime& time);

    const CString& GetId() const { return m_id; }
    std::shared_ptr<CImageFile> GetImageFile() const { return m_imageFile; }
    // Lets go of the image file (printed pages that keep no reprint information).
    void ReleaseImageFile() { m_imageFile.reset(); }
    // Marks the image file's source as printed, so that its after-print action runs.
    void MarkSourcePrinted() const;
    // The image file's source, or null once the image file has been let go.
    std::shared_ptr<CImageSource> GetSource() const;

    const std::shared_ptr<CBatch>& GetBatch() const { return m_batch; }
    void SetBatch(std::shared_ptr<CBatch> batch) { m_batch = std::move(batch); }
    std::int32_t GetState() const { return m_state; }
    void SetState(std::int32_t state) { m_state = state; }
    const Corrections& GetCorrections() const { return m_corrections; }
    // Stores the six values, each clamped into its range when they are not all in range.
    void SetCorrections(int red, int green, int blue, int brightness, int contrast, int sixth);
    void SetCopies(int copies) { m_copies = copies; }
    const CString& GetErrorText() const { return m_errorText; }
    void SetErrorText(const CString& text) { m_errorText = text; }

protected:
    // The copy of Clone: everything but the error text.
    CPage(const CPage& other);
    CPage& operator=(const CPage&) = delete;

    int m_copies;

private:
    CString m_id;
    std::shared_ptr<CImageFile> m_imageFile;
    std::shared_ptr<CBatch> m_batch;
    std::int32_t m_state = ItemQueued; // ItemState
    Corrections m_corrections;
    CString m_errorText;
};
