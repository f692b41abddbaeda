#pragma once
// What the hot-folder scan remembers of one scanned directory between passes: every file name it
// has taken (or consumed as a trigger), with the pages not yet handed on, and the times that decide
// when a batch has been quiet long enough. A name counts as new while it has no entry; an entry
// lives while its file stays in the directory.

#include "Lumo/jobs/SourcePages.h"
#include "platform/WinTypes.h"

#include <map>

class HotFolderState
{
public:
    struct FILE
    {
        bool seen = false;       // found in the current pass
        ULONGLONG lastWrite = 0; // FILETIME when the file was taken
        SourcePages pending;     // pages not yet handed on, with their source
    };

    // Starts a pass at now (seconds): every entry is unseen until it is found again.
    void BeginPass(qint64 now, quint64 generation);
    // The entry of name marked seen, or null when the name is new.
    FILE* Find(const CString& name);
    // Enters name as seen with its time and pending pages (none for batches and triggers).
    void Enter(const CString& name, ULONGLONG lastWrite, SourcePages pending = {});
    // Erases every entry that was not found in this pass; its pending pages go with it.
    void ForgetUnseen();
    bool HasPending() const;
    // The pending pages of every entry in name order, taken out of the entries (the entries stay).
    QList<std::shared_ptr<CPage>> TakePending();
    // Lets go of every pending page and forgets the files they came from, so they are new again
    // when the directory is scanned again; the entries without pages stay.
    void ReleasePending();

    bool IsEmpty() const { return m_files.empty(); }
    int FileCount() const { return int(m_files.size()); }
    const std::map<CString, FILE>& Files() const { return m_files; }

    qint64 passTime = 0;    // start of the current pass, seconds
    qint64 lastNewTime = 0; // start of the last pass that added pending pages
    quint64 generation = 0; // the pass that last scanned this directory

private:
    std::map<CString, FILE> m_files; // exact, ordinal order of names
};
