#pragma once
// Recognition of job files. The three kinds are tried in a fixed order; the reader of each kind
// lives with its kind and is installed here, so this file knows none of them.

#include "Lumo/jobs/JobFileContents.h"
#include "platform/WinTypes.h"

class ProbedFile;

// A reader of one job-file kind: the contents, or the empty result when the file is not of its
// kind or cannot be read. It should not raise; OpenJobFile treats anything raised as "not a job".
using JobFileReader = JobFileContents (*)(const CString& path);

// The kinds in the order OpenJobFile tries them.
enum class JobFileKind
{
    PrintJob,  // "<print>" compound files (ReadPrintJob)
    SpoolFile, // flat "<spool>" header files with page files beside them (ReadSpoolFile)
    SpoolJob,  // "<spool>" compound files (ReadSpoolJob)
};
constexpr int kJobFileKindCount = 3;

// Installs the reader of a kind (null removes it) and returns the one it replaces. The readers
// built into the program are installed before the first call returns, so one installed here wins
// over them (tests put stand-ins in and the previous readers back). Safe on any thread.
JobFileReader SetJobFileReader(JobFileKind kind, JobFileReader reader);

// Opens path as a job file: tries the print-job, flat-spool and compound-spool readers in this
// order and returns the first result that has a source and an image. The empty result means
// "not a job file": the caller then tries the file as a bitmap.
JobFileContents OpenJobFile(const CString& path);

// The same for a file the scanners hold open: its first bytes tell which kinds can be in it (a
// compound file for the print and compound spool jobs, the job opening for flat spool files), so
// a file that is neither costs no open of its own and the readers of other kinds are not asked.
JobFileContents OpenJobFile(const ProbedFile& file);
