#pragma once
// Output files of the destinations: written beside their name and renamed into place once
// complete, so that a crash never leaves half a picture under the final name, and page spool data
// copied into such a file.

#include "platform/WinTypes.h"

#include <functional>

class CPage;

// Fills a new file at target through write, which writes the temporary file at the path it is
// given (in target's folder). Without replace an existing target is kept and the result is false
// with ERROR_ALREADY_EXISTS. False with the last error set when anything fails; no temporary file
// is left then.
bool WriteOutputFile(const CString& target, bool replace, const std::function<bool(const CString& temporary)>& write);

// Copies the page's spool data of part (-1: the whole page) into a new file at target, in chunks
// of 1 MiB. Data that cannot be opened, is cut short or is empty fails, as does the file. False
// with error set (first error wins); the data is closed in every case.
bool WriteSpoolDataFile(CPage& page, const CString& target, int part, bool replace, CString& error);
