#pragma once
// The texts of the pack lists and the pack editor, as the operator reads them.

#include "platform/WinTypes.h"

// "[none]": no pack; with SameSizePackText the first entry of every pack list.
CString NoPackText();
// "same size": the picture is printed at its own size.
CString SameSizePackText();
// The first entry of a pack list: "[none] same size".
CString NoPackSameSizeText();
