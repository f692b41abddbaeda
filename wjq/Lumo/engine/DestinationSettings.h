#pragma once
// What the destinations read of the printing snapshot while a run is under way, in the names of
// the print configuration's fields. The owner of the snapshot keeps one of these up to date
// whenever the snapshot is written (the start of a run, the spool check), and the destinations
// read it through a reference, so a change made by the spool check reaches the destination that
// was made before it.

#include "Lumo/print/PrinterRecord.h"
#include "Ostra/Guid.h"
#include "Ostra/SharpenValues.h"
#include "Ostra/Variant.h"
#include "platform/WinTypes.h"

#include <atomic>

// The look of the index line for one kind of page, as far as it takes room beside the picture.
struct IndexLineRoom
{
    bool On = false;
    int Align = 0;     // the configuration's align code for the kind (AlignBitmap, AlignScript)
    int Height = 12;   // points
    int Gap = 50;      // percent of the height
    int Position = 0;  // 0 anywhere, 1 right or left, 2 below or above
};

struct DestinationSettings
{
    // The output folder of the destination (PrintConfig::GetOutputPath).
    CString OutputPath;
    CString FilenamePre;
    CString FilenamePost;
    CString FilenameExt = QStringLiteral("jpg");
    int FilenameUse = 1; // 0 the page's reference, 1 the sequential number
    bool ToFileCopies = false;
    bool CutMarksOn = true;

    int BitmapDPI = 300;
    int BitmapFormat = 10;
    int BitmapQuality = 2;
    int BitmapRotate = 0; // quarter turns
    // The table of the snapshot's look-up table (empty for none).
    Variant LutTable;
    SharpenValues Sharpen{false, 3, 100};

    IndexLineRoom IndexLineBitmap{true, 1};
    IndexLineRoom IndexLineScript{false, 0};

    // The printer of the printer destinations and how they choose its paper.
    PrinterRecord Printer;
    int PickBestSize = 0; // 0 the default paper, 1 the best defined size, 2 cut to size
    bool UseCustomSizesOnly = false;

    // The printer plug-in of the plug-in destination.
    Guid PlugInClass;

    // The process-wide next number of sequential naming (FilenameNextNo), advanced by the
    // destinations after each good page; null when nothing numbers files.
    std::atomic<int>* FilenameNextNo = nullptr;
};
