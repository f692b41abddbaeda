/*
 * Remembers which files of a directory were already taken and which of their pages still wait. A
 * pass calls BeginPass, then Find or Enter per file, then ForgetUnseen, before it takes pending
 * pages.
 */
#include "Lumo/jobs/HotFolderState.h"

void HotFolderState::BeginPass(qint64 now, quint64 pass)
{
    for (auto& [name, file] : m_files)
        file.seen = false;
    passTime = now;
    generation = pass;
}

// The lookup itself marks the entry seen, which keeps it through ForgetUnseen.
HotFolderState::FILE* HotFolderState::Find(const CString& name)
{
    const auto it = m_files.find(name);
    if (it == m_files.end())
        return nullptr;
    it->second.seen = true;
    return &it->second;
}

void HotFolderState::Enter(const CString& name, ULONGLONG lastWrite, SourcePages pending)
{
    FILE& file = m_files[name];
    file.seen = true;
    file.lastWrite = lastWrite;
    file.pending = std::move(pending);
}

// A vanished file loses its pending pages too; if the name returns, it counts as new.
void HotFolderState::ForgetUnseen()
{
    for (auto it = m_files.begin(); it != m_files.end();)
        it = it->second.seen ? std::next(it) : m_files.erase(it);
}

bool HotFolderState::HasPending() const
{
    for (const auto& [name, file] : m_files)
        if (!file.pending.IsEmpty())
            return true;
    return false;
}

QList<std::shared_ptr<CPage>> HotFolderState::TakePending()
{
    int count = 0;
    for (const auto& [name, file] : m_files)
        count += file.pending.pages.size();
    QList<std::shared_ptr<CPage>> pages;
    pages.reserve(count);
    for (auto& [name, file] : m_files) {
        if (file.pending.IsEmpty())
            continue;
        // Handed over, not shared: the entry lets go of its pages as they move.
        for (std::shared_ptr<CPage>& page : file.pending.pages) {
            pages.append(std::shared_ptr<CPage>());
            pages.last().swap(page);
        }
        // The emptied entry stays, so the next pass does not take the file again.
        file.pending = SourcePages();
    }
    return pages;
}

// Erases whole entries, so a later pass takes these files afresh; those already handed over stay
// known.
void HotFolderState::ReleasePending()
{
    for (auto it = m_files.begin(); it != m_files.end();)
        it = it->second.pending.IsEmpty() ? std::next(it) : m_files.erase(it);
}
