#pragma once
// The image files whose previews stay in memory, most recently used first. Asking a file for its
// preview moves it to the front; when the list is full, the least recently used file is swapped
// out to its swap file and leaves the list. Files are used on several threads (the loader, the
// print thread, the user interface, and a file's destructor runs wherever its last owner lets
// go), so every access takes the cache's lock. The lock is never taken while a file's own lock is
// held.

#include <QList>
#include <mutex>

class CImageFile;

class ImageFileCache
{
public:
    static constexpr int DefaultCapacity = 64;

    // The process-wide cache.
    static ImageFileCache& Instance();

    // Moves file to the front, adding it; a full list swaps out its last entry first.
    void Touch(CImageFile* file);
    // Takes file out of the list (its destructor).
    void Remove(CImageFile* file);

    // Position of file (0 = most recent), or -1 when it is not in the list.
    int IndexOf(const CImageFile* file) const;
    int Count() const;
    int Capacity() const;
    // Changes the capacity (at least 1); a smaller list swaps out what no longer fits.
    void SetCapacity(int capacity);

private:
    ImageFileCache() = default;
    void TrimLocked();

    mutable std::mutex m_lock;
    int m_capacity = DefaultCapacity;
    QList<CImageFile*> m_files;
};
