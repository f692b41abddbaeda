#pragma once
// The states of every directory the hot-folder scan has visited (HotFolderState), by path. One
// set belongs to the hot-folder task and lives as long as it does; only the worker of the single
// running pass touches it.

#include "Lumo/jobs/HotFolderState.h"

#include <map>
#include <memory>

class HotFolderStates
{
public:
    // Starts a pass; the states visited from now on belong to it.
    void BeginPass() { ++m_generation; }
    quint64 Generation() const { return m_generation; }

    // The state of the directory path (as it is, with its trailing separator), made empty on
    // first use.
    std::shared_ptr<HotFolderState> GetFolderState(const CString& path);

    // After a pass that ran to its end: the directories it did not visit (their folder was
    // disabled, removed or pointed elsewhere, or lost its sub-directory option) let go of their
    // pending pages, so their sources are freed, and states left empty are dropped.
    void ReleaseUnvisited();

    int Count() const { return int(m_states.size()); }
    // The state of path if there is one (for tests and the benchmark); null otherwise.
    std::shared_ptr<HotFolderState> Peek(const CString& path) const;

private:
    std::map<CString, std::shared_ptr<HotFolderState>> m_states;
    quint64 m_generation = 0;
};
