#pragma once
// The system's message table: the texts that error codes carry in messages and exception texts.

#include "platform/WinTypes.h"
#include <QByteArray>

// Looks up the text of a Win32 error code or an HRESULT (an HRESULT of FACILITY_WIN32 gives the
// text of its Win32 code). Texts end with "\r\n" as the system's do. Returns false when the
// table has none, leaving text unchanged.
bool LookupSystemMessage(DWORD code, QByteArray& text);
