/*
 * Makes scan states on first request and, by comparing pass numbers, prunes those the current pass
 * left untouched.
 */
#include "Lumo/jobs/HotFolderStates.h"

std::shared_ptr<HotFolderState> HotFolderStates::GetFolderState(const CString& path)
{
    std::shared_ptr<HotFolderState>& state = m_states[path];
    if (!state)
        state = std::make_shared<HotFolderState>();
    return state;
}

std::shared_ptr<HotFolderState> HotFolderStates::Peek(const CString& path) const
{
    const auto it = m_states.find(path);
    return it == m_states.end() ? nullptr : it->second;
}

void HotFolderStates::ReleaseUnvisited()
{
    for (auto it = m_states.begin(); it != m_states.end();) {
        HotFolderState& state = *it->second;
        if (state.generation != m_generation) {
            // Entries without pages survive this, so a directory that still remembers batches or
            // triggers keeps its state and they stay known.
            state.ReleasePending();
            if (state.IsEmpty()) {
                it = m_states.erase(it);
                continue;
            }
        }
        ++it;
    }
}
