#pragma once
// Splitting and joining paths, file-name safety and temporary names. Paths reach us from files
// written on Windows as well as from this system, so both '\' and '/' separate when a path is
// split, and a ':' separates only as a drive colon (a letter, then ':' as the second character:
// "C:file"); "12:30.jpg" is a plain file name. Paths we build are joined with '/'.

#include "platform/WinTypes.h"

// The text after the last separator. A separator in the last position is not looked at, so
// "C:\dir\" gives "dir\"; a path without separators is returned whole.
CString GetPathFileName(const CString& path);

// The text before the last separator, without it ("C:\dir\" gives "C:\dir", "C:\file" gives
// "C:"); empty without a separator after the first character, except that "/file" gives "/".
CString GetPathFolder(const CString& path);

// From the last '.' of the last component to the end, dot included ("file.tar.gz" gives ".gz",
// ".profile" gives ".profile"); empty when the last component has no dot.
CString GetPathExtension(const CString& path);

// The last component without its extension; a dot in the component's first position does not
// start one (".profile" stays ".profile").
CString GetPathTitle(const CString& path);

// The folder with a separator ('/') appended, unless it is empty or already ends in '\' or '/'.
CString AddBackslash(const CString& folder);

// The path without one trailing '\' or '/'; the root "/" stays as it is.
CString RemoveBackslash(const CString& path);

// Each of " \ / : | > < ? * replaced by '_'.
CString SanitizeFileName(const CString& name);

// The system's folder for temporary files, ending in a separator. False (folder emptied, last
// error set) when there is none.
bool GetTempFolder(CString& folder);

// A temporary file name in folder (the temporary folder when empty) with the prefix: with unique
// 0 a new, empty file is created under a name no one else holds; otherwise the name is formed
// from unique and no file is made. False, with path empty and the last error set, when no name
// could be given.
bool MakeTempFileName(const CString& folder, const CString& prefix, UINT unique, CString& path);
