/*
 * Finds the colour space of an image, either through the key the image carries into the job's
 * table or from the settings. Both ways fill the same map, so the settings' bitmap space is taken
 * from the first call and kept under key 0.
 */
#include "Lumo/colour/ImageSourceSpace.h"

ImageSourceSpace::ImageSourceSpace(std::shared_ptr<const IcmSourceTable> source)
    : m_source(std::move(source)), m_propertyName(m_source ? m_source->GetIcmPropertyName() : CString())
{
}

ColorSpacePtr ImageSourceSpace::GetImageColorSpace(const CColorManagement::Settings& settings, const Item* image)
{
    if (!m_propertyName.isEmpty())
    {
        LONG key = 0;
        if (!QueryImageIcmKey(image, m_propertyName, key))
            return GetSRgb();
        const auto cached = m_spaces.find(key);
        if (cached != m_spaces.end())
            return cached->second;
        const ColorSpaceEntry* entry = m_source->FindColorSpaceEntry(key);
        // The fallback entry is still cached under the image's own key, so a key 7 without an
        // entry is resolved once too.
        if (!entry && key != 0)
            entry = m_source->FindColorSpaceEntry(0);
        ColorSpacePtr space = entry ? MakeColorSpaceFromEntry(entry->code, entry->profile) : MakeColorSpaceFromEntry(0, {});
        m_spaces.emplace(key, space);
        return space;
    }
    const auto cached = m_spaces.find(0);
    if (cached != m_spaces.end())
        return cached->second;
    ColorSpacePtr space = MakeColorSpaceFromCode(settings.BitmapSpace, settings.BitmapSpaceIccFile);
    m_spaces.emplace(0, space);
    return space;
}
