#pragma once
// The application's string table: the texts that windows and boxes show, by their string number.

#include "platform/WinTypes.h"

enum AppStringId : UINT
{
    IDS_PRODUCT_NAME = 512,     // "Quillmark": window titles and the splash
    IDS_ALREADY_RUNNING = 528,  // the single-instance guard's box
    IDS_STOP_BATCH = 533,       // unticking "Ok to print" while a batch prints
    IDS_TAB_MANUAL = 544,
    IDS_TAB_AUTOMATIC = 546,
    IDS_TAB_UNPRINTED = 547,
    IDS_TAB_PRINTED = 548,
    IDS_JOB_FILES = 560,        // the Manual tab's two sub-pages
    IDS_BITMAP_FILES = 561,
    IDS_BROWSE_TITLE = 562,     // the folder picker of the Manual tab
    IDS_NO_COPIES = 563,        // the copy run before Add failed or was cancelled
    IDS_NO_DELETE = 564,        // marking the files for deletion failed
    IDS_NONE = 592,             // "[none]": with IDS_SAME_SIZE the first entry of the pack list
    IDS_COPY_STATUS = 595,      // "File %1!d! of %2!d!" in the copy dialog
    IDS_SAME_SIZE = 596,
    IDS_ALL_PACKS = 597,        // the set menu of the Bitmap Files page
    IDS_BATCH = 598,            // the word the operator's new batches are named with
    IDS_APP_TITLE = 57344,      // the application title: the profile's name and message-box captions
};

// The text of string id; empty for a number the table does not hold.
CString LoadAppString(UINT id);
