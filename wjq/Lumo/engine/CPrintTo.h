#pragma once
// The destination of one print run: a printer, bitmap files or a printer plug-in. The print loop
// drives every document through the run bracket BeginBatch (Open, StartDocument), PrintOnePage
// (PreparePage, RenderPage, EndPage) per page and EndBatch (EndDocument, Close); a run cut into
// parts repeats the bracket per part on the same object. Destinations also name their spooler
// documents and output files, and keep the first error of their run for the operator.
//
// All of it runs on the print thread, except construction and destruction, which happen on the
// user-interface thread while the task is idle.

#include "Lumo/engine/DestinationSettings.h"
#include "platform/WinTypes.h"

#include <functional>
#include <map>
#include <memory>

class CBatch;
class CPage;
class CRIPSpoolSource;

class CPrintTo
{
public:
    class CBitmapDC; // CPrintToBitmapDC.h

    // Reads the snapshot through settings, which must outlive the destination.
    explicit CPrintTo(const DestinationSettings& settings);
    CPrintTo(const CPrintTo&) = delete;
    CPrintTo& operator=(const CPrintTo&) = delete;

    // Accepts pages that are spool data; every concrete destination does.
    virtual bool CanPrintSpool();
    // The printer takes pre-rasterised pass-through data.
    virtual bool CanPassThrough();
    // The printer takes pre-encoded data of the format (a name of at most 8 characters).
    virtual bool SupportsFormat(const CString& format);
    virtual bool SetPassThrough(bool on);
    // Pages are spool data: their data is written instead of rendering them. Returns the
    // previous mode.
    virtual bool SetSpoolMode(bool on);
    virtual bool ReservedQuery();
    virtual ~CPrintTo();

    // Acquires the output device for a document.
    virtual bool Open();
    virtual bool StartDocument();
    // A hook before each page; text is the destination's to use.
    virtual bool PreparePage(const std::shared_ptr<CPage>& page, CString& text);
    virtual bool RenderPage(const std::shared_ptr<CPage>& page) = 0;
    virtual bool EndPage(bool ok);
    // Ends the document: committed when ok, else aborted.
    virtual bool EndDocument(bool ok);
    // Releases the output device.
    virtual bool Close(bool ok);

    // Begins one document: Open, then StartDocument; a new file prefix and empty name counts.
    // False when either fails (a failed StartDocument is closed with failure first).
    bool BeginBatch(std::shared_ptr<CBatch> batch, std::shared_ptr<CRIPSpoolSource> spoolSource, int parts,
                    int part);
    // PreparePage, RenderPage and EndPage with the render result; true only when all succeed.
    bool PrintOnePage(const std::shared_ptr<CPage>& page, CString& text);
    // EndDocument with ok, then Close once; true only when ok and both succeed. A good document
    // lets go of its batch and spool source.
    bool EndBatch(bool ok);

    // "Quillmark", " - " and the batch's name with a batch, " %d/%d" of the part with parts.
    CString MakeDocumentName() const;
    // The page's full display name, with ", Part %d" when part is not -1.
    CString MakePageDocumentName(const CPage& page, int part) const;
    // Answers whether a name is in use already, so that it is not taken.
    using NameTaken = std::function<bool(const CString& name)>;
    // The output file of a page that stands for count copies: folder, FilenamePre, the document's
    // prefix, the page's reference or the next number, "^%d" of the part, FilenamePost, "#%u" when
    // the name came up before in this document (case ignored) or is taken, "(%d)" of count and
    // the extension.
    CString MakeOutputFileName(const CPage& page, int count, int part, const NameTaken& taken = NameTaken());

    // The first error of the run ("" when none).
    const CString& GetLastError() const { return m_lastError; }
    // The file prefix of the current document ("%04d_").
    const CString& GetFilePrefix() const { return m_filePrefix; }
    const std::shared_ptr<CBatch>& GetBatch() const { return m_batch; }
    const std::shared_ptr<CRIPSpoolSource>& GetSpoolSource() const { return m_spoolSource; }
    int GetParts() const { return m_parts; }
    int GetPart() const { return m_part; }

protected:
    // name without the extension this destination appends ("." and FilenameExt), when it ends in
    // it; a dot in the folder or the reference is part of the title.
    CString WithoutExtension(const CString& name) const;
    // First error wins.
    void SetLastErrorText(const CString& text);
    void SetLastErrorFromLastError(const char* file, int line);
    // After a good page of a destination that numbers its files: FilenameNextNo advances in
    // sequential naming.
    void AdvanceFileNumber(bool ok);

    const DestinationSettings& m_settings;

private:
    std::shared_ptr<CBatch> m_batch;
    std::shared_ptr<CRIPSpoolSource> m_spoolSource;
    CString m_lastError;
    int m_parts = -1;
    int m_part = -1;
    CString m_filePrefix;
    // Keys are case-folded, so names that differ in case count as one.
    std::map<CString, unsigned> m_nameCounts;
};
