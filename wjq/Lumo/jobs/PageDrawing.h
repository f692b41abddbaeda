#pragma once
// Texts of page drawing shared by the page kinds.

#include "platform/WinTypes.h"

// What a page reports when its job image cannot be opened for drawing.
CString UnableToReadPrintJobText();
