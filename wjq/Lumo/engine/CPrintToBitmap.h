#pragma once
// The destination that writes every page, or every item group of a page with cut marks, as a
// bitmap file in the output folder: drawn into an off-screen bitmap at BitmapDPI and written in
// BitmapFormat with the look-up table, sharpening and turn of the snapshot. Spool pages are
// copied into the file unchanged. With ToFileCopies a page of several copies becomes numbered
// files, one per copy. No file that exists is ever overwritten: a name in use is passed over.

#include "Lumo/engine/CPrintTo.h"
#include "Ostra/SharpenValues.h"
#include "Ostra/Variant.h"

#include <QList>

class BitmapPageDrawer;
class CutLine;
struct ImageFrame;

class CPrintToBitmap : public CPrintTo
{
public:
    // The look-up table and sharpening are taken from settings now; the rest is read as the
    // pages print.
    explicit CPrintToBitmap(const DestinationSettings& settings);
    CPrintToBitmap(const DestinationSettings& settings, BitmapPageDrawer& drawer);
    ~CPrintToBitmap() override;

    bool CanPrintSpool() override;
    bool SetSpoolMode(bool on) override;
    bool RenderPage(const std::shared_ptr<CPage>& page) override;
    // Advances the sequential number after a good page.
    bool EndPage(bool ok) override;

    // name with "[k]" before its extension (FilenameExt), the form of numbered copies.
    CString NumberedCopyName(const CString& name, int k) const;

private:
    bool WriteGroups(CPage& page, const QList<CutLine>& lines);
    // The whole page (part -1, line null) or one item group standing for repeat + 1 pieces.
    bool WriteFile(CPage& page, int part, const CutLine* line, int repeat);
    bool MakeNumberedCopies(const CString& name, int copies);

    BitmapPageDrawer& m_drawer;
    Variant m_lutTable;
    SharpenValues m_sharpen{false, 3, 100};
    bool m_spoolMode = false;
};
