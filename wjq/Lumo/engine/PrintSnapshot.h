#pragma once
// The print task's view of the print configuration: the printing snapshot that a run works on,
// and the destinations made from it. The program's own is made over the process-wide
// configuration; tests give a fake, so the loop can be driven exactly.

#include "platform/WinTypes.h"

#include <memory>

class CPrintTo;

class PrintSnapshot
{
public:
    virtual ~PrintSnapshot();

    // Copies the edited configuration into the snapshot, under the configuration lock (the start
    // of a run, on the user-interface thread).
    virtual void TakeEditedConfiguration() = 0;
    // A new destination for the snapshot; null when none can be made.
    virtual std::unique_ptr<CPrintTo> CreateDestination() = 0;
    // The destination's name in its network form, which spool pages must have been made for.
    virtual CString GetDestinationNameUnc() const = 0;
    virtual bool GetBreakupJob() const = 0;
    // Pages per document when the run is cut (BreakupJobInto).
    virtual int GetBreakupJobInto() const = 0;
    // A run of spool pages keeps the cut lines of the pages' own data: the snapshot is written
    // again with CutMarksOn set (under the configuration lock, on the print thread).
    virtual void ForceCutMarks() = 0;
};
