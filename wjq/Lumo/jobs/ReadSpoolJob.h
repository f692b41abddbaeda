#pragma once
// The reader of spool jobs in compound files ("<spool>" in "@Header", the pages in "@Pages").

#include "Lumo/jobs/JobFileContents.h"
#include "platform/WinTypes.h"

// Reads path as a compound spool job: a CImageSourceScriptSpool with the job header and the RIP
// data block, and one CImageFileScriptSpool1 per page record, in order. The empty result when the
// file is no compound spool job of major 1, its check word is wrong, or anything in it is cut
// short or out of range; nothing of a partly read file is kept.
JobFileContents ReadSpoolJob(const CString& path);
