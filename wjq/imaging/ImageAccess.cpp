/*
 * Keeps a duplicate-free list of image objects and hands them out by index in new entries that
 * share ownership, so an entry stays valid after Clear.
 */
#include "imaging/ImageAccess.h"

#include "imaging/Image.h"
#include "imaging/ImageAccessEntry.h"

#include <algorithm>

HRESULT ImageAccess::GetCount(LONG& count) const
{
    count = static_cast<LONG>(m_pictures.size());
    return S_OK;
}

HRESULT ImageAccess::GetEntry(const Variant& index, std::shared_ptr<ImageAccessEntry>& entry) const
{
    const auto i = index.ToInt32();
    // This tests whether the conversion worked, not the number, so index 0 passes.
    if (!i)
        return DISP_E_TYPEMISMATCH;
    if (*i < 0 || static_cast<size_t>(*i) >= m_pictures.size())
        return DISP_E_BADINDEX;
    entry = std::make_shared<ImageAccessEntry>(m_pictures[static_cast<size_t>(*i)]);
    return S_OK;
}

void ImageAccess::Clear()
{
    m_pictures.clear();
}

void ImageAccess::Add(const std::shared_ptr<Image>& picture)
{
    // Pointers are compared, so two image objects with the same bitmap are both listed.
    if (picture && std::find(m_pictures.begin(), m_pictures.end(), picture) == m_pictures.end())
        m_pictures.push_back(picture);
}
