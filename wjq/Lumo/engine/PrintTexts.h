#pragma once
// The print engine's own texts, as the operator reads them.

#include "platform/WinTypes.h"

// The application's title, which opens every document name and every plug-in job.
CString ApplicationTitleText();
// Spool pages made for another printer; %1 is the printer they were made for.
CString RippedForDifferentPrinterText(const CString& printer);
CString PrinterCannotTakeRippedText();
CString CannotCreatePlugInText();
CString CannotCreateBitmapDcText();
CString CannotWriteBitmapFileText();
