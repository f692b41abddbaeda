#pragma once
// The reader of flat spool jobs: a plain header file ("<spool>", majors 1 and 2) with the job
// header, the page records with their previews and the RIP data block; the pages' printer data
// lies in page files beside it.

#include "Lumo/jobs/JobFileContents.h"
#include "platform/WinTypes.h"

// Reads path as a flat spool job: a CImageSourceScriptSpool2 with the job header, the page-file
// prefix and the RIP data block, and one CImageFileScriptSpool2 per page, in the order of the
// page table. The empty result when the file is no flat spool job, its check word is wrong, its
// page-file prefix could reach outside the header file's folder (a separator, ':' or ".."), or
// anything in it is cut short or out of range; nothing of a partly read file is kept.
JobFileContents ReadSpoolFile(const CString& path);
