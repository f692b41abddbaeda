/*
 * Turns each page into files by picking a layout in RenderPage and passing every resulting piece
 * to WriteFile. A page without cut marks is one piece; otherwise WriteGroups walks the cut lines
 * and merges joined ones. WriteFile settles a free name first, then copies spool data or draws and
 * saves a bitmap, and last splits the result into numbered copies. The first step that fails ends
 * the page, and files already written stay on disk.
 */
#include "Lumo/engine/CPrintToBitmap.h"

#include "Lumo/engine/BitmapPageDrawer.h"
#include "Lumo/engine/CPrintToBitmapDC.h"
#include "Lumo/engine/OutputFile.h"
#include "Lumo/engine/PageFile.h"
#include "Lumo/engine/PrintTexts.h"
#include "Lumo/jobs/CPage.h"
#include "Lumo/print/CutLine.h"
#include "platform/FileOps.h"

CPrintToBitmap::CPrintToBitmap(const DestinationSettings& settings)
    : CPrintToBitmap(settings, BitmapPageDrawer::Printer())
{
}

CPrintToBitmap::CPrintToBitmap(const DestinationSettings& settings, BitmapPageDrawer& drawer)
    : CPrintTo(settings), m_drawer(drawer), m_lutTable(settings.LutTable), m_sharpen(settings.Sharpen)
{
}

CPrintToBitmap::~CPrintToBitmap() = default;

bool CPrintToBitmap::CanPrintSpool()
{
    return true;
}

bool CPrintToBitmap::SetSpoolMode(bool on)
{
    return std::exchange(m_spoolMode, on);
}

bool CPrintToBitmap::RenderPage(const std::shared_ptr<CPage>& page)
{
    // With cut marks switched off a page of any kind is written whole. A kind other than 0, 1 or 2
    // writes nothing and counts as success.
    switch (m_settings.CutMarksOn ? page->GetCutMarkKind() : 0) {
    case 0:
        return WriteFile(*page, -1, nullptr, 0);
    case 1: {
        float size[2];
        page->GetPrintSize(size, 150, 150);
        return WriteGroups(*page, page->GetCutMarks().MakeCutLines(3, size[0], size[1]));
    }
    case 2:
        return WriteGroups(*page, page->GetCutLines());
    default:
        return true;
    }
}

bool CPrintToBitmap::EndPage(bool ok)
{
    AdvanceFileNumber(ok);
    return true;
}

bool CPrintToBitmap::WriteGroups(CPage& page, const QList<CutLine>& lines)
{
    for (qsizetype i = 0; i < lines.size();) {
        const int repeat = JoinedRun(lines, i);
        if (!WriteFile(page, static_cast<int>(i), &lines[i], repeat))
            return false;
        i += repeat + 1;
    }
    return true;
}

CString CPrintToBitmap::NumberedCopyName(const CString& name, int k) const
{
    const CString title = WithoutExtension(name);
    // Equal lengths mean no extension was taken off, so the number goes at the end. Otherwise
    // "a(2).bmp" becomes "a(2)[1].bmp" for k = 1.
    if (title.size() == name.size())
        return name + QString::asprintf("[%d]", k);
    return title + QString::asprintf("[%d]", k) + name.mid(title.size());
}

bool CPrintToBitmap::WriteFile(CPage& page, int part, const CutLine* line, int repeat)
{
    // A page of 2 copies whose group has a repeat of 2 stands for 2 * 3 = 6 pieces.
    const int copies = page.GetCopies() * (repeat + 1);
    const bool numbered = m_settings.ToFileCopies && copies > 1;
    const CString name = MakeOutputFileName(page, copies, part, [&](const CString& candidate) {
        if (FileOps::Exists(candidate))
            return true;
        // The numbered names must be free as well, because MakeNumberedCopies later renames and
        // copies to them; checking the plain name alone would let a run fail halfway.
        for (int k = 1; numbered && k <= copies; ++k) {
            if (FileOps::Exists(NumberedCopyName(candidate, k)))
                return true;
        }
        return false;
    });

    if (m_spoolMode) {
        CString error;
        if (!WriteSpoolDataFile(page, name, part, false, error)) {
            SetLastErrorText(error);
            return false;
        }
    } else {
        const int dpi = m_settings.BitmapDPI;
        // A fresh bitmap for each file, since Save gives its picture away.
        CBitmapDC bitmap;
        CString error;
        if (!DrawPageFile(m_drawer, page, line, part, dpi, PageFileInches(m_settings, page, line, dpi), bitmap,
                          error)) {
            SetLastErrorText(error);
            return false;
        }
        const bool saved = WriteOutputFile(name, false, [&](const CString& temporary) {
            return bitmap.Save(temporary, m_lutTable, m_sharpen, m_settings.BitmapFormat, m_settings.BitmapQuality,
                               m_settings.BitmapRotate);
        });
        if (!saved) {
            SetLastErrorText(CannotWriteBitmapFileText());
            return false;
        }
    }
    return numbered ? MakeNumberedCopies(name, copies) : true;
}

bool CPrintToBitmap::MakeNumberedCopies(const CString& name, int copies)
{
    const CString first = NumberedCopyName(name, 1);
    // The file just written becomes copy 1, so the plain name is gone afterwards. Three copies end
    // as "[1]", "[2]" and "[3]", the last two copied from the first.
    if (!FileOps::Rename(name, first, false)) {
        SetLastErrorFromLastError(__FILE__, __LINE__);
        return false;
    }
    for (int k = 2; k <= copies; ++k) {
        if (!FileOps::Copy(first, NumberedCopyName(name, k), true)) {
            SetLastErrorFromLastError(__FILE__, __LINE__);
            return false;
        }
    }
    return true;
}
