#pragma once
// The texts of the colour-management and printing-setup dialogs, by their string number.

#include "platform/WinTypes.h"

enum ColourStringId : UINT
{
    IDS_FOR_JOBS = 616,             // printing setup: the job-file tab
    IDS_FOR_BITMAPS = 617,          // printing setup: the bitmap tab
    IDS_PRINT_FILES_PATH = 618,     // printing setup: the folder picker's title
    IDS_COLOR_MANAGEMENT = 624,     // the colour-management sheet's caption
    IDS_CM_NOT_ENABLED = 625,
    IDS_CM_NEEDS_PROFILE = 626,
    IDS_PRINTING_TO = 627,          // %1!s!: the printer or plug-in
    IDS_SELECT_PRINTER_PROFILE = 628,
    IDS_PRINTING_TO_BITMAP = 629,
    IDS_SELECT_BITMAP_PROFILE = 630,
    IDS_PRINTER_PROFILE_REQUIRED = 631,
    IDS_LOAD_PROFILE = 632,
    IDS_NOT_RGB_PROFILE = 633,
    IDS_NOT_ICC_PROFILE = 634,
    IDS_PROFILE_FILE_PROBLEM = 635,
    IDS_NO_SOURCE_SPACE = 636,
    IDS_NONE_EXPLAINED = 637,
    IDS_BUILT_IN_EXPLAINED = 638,
    IDS_CANNOT_CREATE_PLUGIN = 688,
};

// The text of string id; empty for a number the table does not hold.
CString LoadColourString(UINT id);

// String 627 with the target's name in place of %1!s!.
CString PrintingToText(const CString& target);

// The printer of the configuration is no longer installed.
CString PrinterNotInstalledText(const CString& printer);
// The printer's options cannot be had: the spooler does not know it or its driver failed.
CString PrinterCannotOpenText(const CString& printer);
