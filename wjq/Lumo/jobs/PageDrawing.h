#pragma once
// Texts of page drawing shared by the page kinds.

#include "platform/WinTypes.h"

// What a page reports when its job image cannot be opened for drawing.
CString UnableToReadPrintJobText();

// What a page reports while the program has no colour-managed drawing of pages: the system's text
// for E_NOTIMPL and a line that says what is missing. Pages then fail instead of printing blank
// sheets.
CString PageDrawingMissingText();
