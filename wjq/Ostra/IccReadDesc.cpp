/*
 * Collects four texts from a profile walk. The walk calls Header once, then Tag without bytes for
 * each entry; answering 0 brings a second call with the bytes, which are decoded into m_texts.
 * m_seen records what was asked for, not what was decoded.
 */
#include "Ostra/IccReadDesc.h"

namespace
{

// In the order of the enum Text, because IndexOf's result indexes m_seen and m_texts.
constexpr std::uint32_t kTags[iccReadDesc::TextCount] = {IccSignature("desc"), IccSignature("dmnd"),
                                                          IccSignature("dmdd"), IccSignature("cprt")};

std::uint32_t u32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

bool inList(const std::uint32_t* list, std::uint32_t value)
{
    for (; *list; ++list)
        if (*list == value)
            return true;
    return false;
}

} // namespace

const std::uint32_t iccReadDesc::SourceClasses[] = {IccSignature("scnr"), IccSignature("spac"), IccSignature("mntr"), 0};
const std::uint32_t iccReadDesc::SourceColorSpaces[] = {IccSignature("RGB "), 0};
const std::uint32_t iccReadDesc::PrinterClasses[] = {IccSignature("prtr"), IccSignature("spac"), IccSignature("mntr"), 0};

int iccReadDesc::Header(const std::uint8_t* header)
{
    // The profile class lies at byte 12 of the header and the data colour space at byte 16.
    if (m_classes && !inList(m_classes, u32(header + 12)))
        return 1;
    if (m_colorSpaces && !inList(m_colorSpaces, u32(header + 16)))
        return 1;
    return 0;
}

int iccReadDesc::IndexOf(std::uint32_t signature)
{
    for (int i = 0; i < TextCount; ++i)
        if (kTags[i] == signature)
            return i;
    return -1;
}

bool iccReadDesc::AllSeen() const
{
    for (bool seen : m_seen)
        if (!seen)
            return false;
    return true;
}

int iccReadDesc::Tag(std::uint32_t signature, const std::uint8_t* bytes, std::uint32_t size)
{
    const int index = IndexOf(signature);
    if (index >= 0)
    {
        if (!bytes)
        {
            // A table that lists a tag twice gets the first one.
            if (!m_seen[index])
            {
                // Marked at the offer, but AllSeen is not consulted until the bytes arrive, so the
                // fourth text is still read before the walk ends.
                m_seen[index] = true;
                return 0;
            }
        }
        else
        {
            IccDescription description;
            QByteArray text;
            if (ReadIccDescription(bytes, size, description) == 0 && IccDescriptionText(description, text))
                m_texts[index] = text;
        }
    }
    // A repeated or unknown tag also lands here and is skipped without its bytes being read.
    return AllSeen() ? 1 : 2;
}
