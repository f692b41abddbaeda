#pragma once
// The print loop of a host that prints a grid: one document on a device context with a page for
// each page the grid lays out.

#include "platform/PrintInfo.h"
#include "platform/WinTypes.h"

#include <functional>

class CGridCtrl;
class DeviceContext;

// StartDoc, BeginGridPrinting, then for each page StartPage, PrintGridPage and EndPage (pageDone
// runs after each), EndGridPrinting, EndDoc. False when the grid has no page to print or the
// context refuses a step; the document is then dropped (a PDF is removed). info, when given,
// gets the pages as the grid counted them.
bool PrintGridDocument(CGridCtrl& grid, DeviceContext& dc, const CString& documentName,
                       const std::function<void(const PrintInfo&)>& pageDone = {}, PrintInfo* info = nullptr);
