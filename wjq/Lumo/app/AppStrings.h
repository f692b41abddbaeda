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
    IDS_BATCH = 598,            // the word the operator's new batches are named with
    IDS_APP_TITLE = 57344,      // the application title: the profile's name and message-box captions
};

// The text of string id; empty for a number the table does not hold.
CString LoadAppString(UINT id);
