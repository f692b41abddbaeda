/*
 * Prints a grid as one document: the grid lays out its pages first, then they are sent one by one
 * until a step fails.
 */
#include "Lumo/controls/PrintGridDocument.h"

#include "Lumo/controls/CGridCtrl.h"
#include "platform/DeviceContext.h"

bool PrintGridDocument(CGridCtrl& grid, DeviceContext& dc, const CString& documentName,
                       const std::function<void(const PrintInfo&)>& pageDone, PrintInfo* out)
{
    PrintInfo info;
    grid.BeginGridPrinting(dc, info);
    // BeginGridPrinting has to run first, since it sets the page range tested here.
    bool ok = info.maxPage >= info.minPage && dc.StartDoc(documentName);
    for (info.currentPage = info.minPage; ok && info.currentPage <= info.maxPage; ++info.currentPage) {
        ok = dc.StartPage();
        if (!ok)
            break;
        grid.PrintGridPage(dc, info);
        ok = dc.EndPage();
        if (ok && pageDone)
            pageDone(info);
    }
    // Runs after a failed page too, so the grid's printing is ended either way.
    grid.EndGridPrinting(dc, info);
    if (out)
        *out = info;
    if (ok)
        ok = dc.EndDoc();
    if (!ok)
        dc.AbortDoc();
    return ok;
}
