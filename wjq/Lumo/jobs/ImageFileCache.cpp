/*
 * Keeps raw file pointers in order of use under one mutex. A touched file goes to the front, and
 * trimming swaps files out from the back. The list owns nothing, so a file must be removed before
 * it is destroyed.
 */
#include "Lumo/jobs/ImageFileCache.h"

#include "Lumo/jobs/CImageFile.h"

#include <algorithm>

ImageFileCache& ImageFileCache::Instance()
{
    // Kept until exit: image files may still leave it from static destructors.
    static ImageFileCache* cache = new ImageFileCache;
    return *cache;
}

void ImageFileCache::Touch(CImageFile* file)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const int index = m_files.indexOf(file);
    if (index == 0)
        return;
    if (index > 0) {
        m_files.move(index, 0);
        return;
    }
    m_files.prepend(file);
    TrimLocked();
}

// The caller holds m_lock, which is not recursive, so SwapOut must not call back into this cache.
void ImageFileCache::TrimLocked()
{
    while (m_files.size() > m_capacity) {
        CImageFile* last = m_files.takeLast();
        last->SwapOut();
    }
}

void ImageFileCache::Remove(CImageFile* file)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_files.removeOne(file);
}

int ImageFileCache::IndexOf(const CImageFile* file) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_files.indexOf(const_cast<CImageFile*>(file));
}

int ImageFileCache::Count() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_files.size();
}

int ImageFileCache::Capacity() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_capacity;
}

void ImageFileCache::SetCapacity(int capacity)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // At least one place remains, so Touch never swaps out the file it has just added.
    m_capacity = std::max(1, capacity);
    TrimLocked();
}
