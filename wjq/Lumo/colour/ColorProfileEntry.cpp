/*
 * Reads a profile file into the texts that a profile list shows. ReadColorProfileEntry hands the
 * class and colour-space filters to an iccReadDesc, lets ReadIccProfileTags walk the file into it,
 * and turns the walk's result into a ProfileCheck. The entry's texts are set after every refusal
 * has returned, so a refused file leaves the entry as it was.
 */
#include "Lumo/colour/ColorProfileEntry.h"

#include "Ostra/IccFileReader.h"
#include "Ostra/IccReadDesc.h"

CString ColorProfileEntry::DisplayText() const
{
    return texts.description.isEmpty() ? name : texts.description;
}

ProfileCheck ReadColorProfileEntry(const CString& path, const std::uint32_t* classes,
                                   const std::uint32_t* colorSpaces, ColorProfileEntry& entry)
{
    iccFileReader reader;
    if (!reader.Open(path))
        return ProfileCheck::Unreadable;
    iccReadDesc desc(classes, colorSpaces);
    int result = 0;
    try
    {
        result = ReadIccProfileTags(reader, desc);
    }
    catch (const std::bad_alloc&)
    {
        return ProfileCheck::Unreadable;
    }
    switch (result)
    {
    case fyx::iccReader::ReadError:
        return ProfileCheck::Unreadable;
    case fyx::iccReader::EndOfFile: // cut short after its header: damaged
    case ICC_BAD_HEADER:
    case ICC_BAD_TAG_TABLE:
        return ProfileCheck::NotProfile;
    // Result 1 also comes here: with at least one of the four texts seen it counts as accepted.
    default:
        break;
    }
    // The header refused it: the walk ended before any tag was offered.
    if (result == 1 && !desc.Seen(iccReadDesc::Description) && !desc.Seen(iccReadDesc::Copyright) &&
        !desc.Seen(iccReadDesc::Manufacturer) && !desc.Seen(iccReadDesc::Model))
        return ProfileCheck::WrongKind;
    // If this comes out empty, DisplayText falls back to name.
    entry.texts.description = QString::fromUtf8(desc.GetText(iccReadDesc::Description));
    entry.texts.manufacturer = QString::fromUtf8(desc.GetText(iccReadDesc::Manufacturer));
    entry.texts.model = QString::fromUtf8(desc.GetText(iccReadDesc::Model));
    entry.texts.copyright = QString::fromUtf8(desc.GetText(iccReadDesc::Copyright));
    return ProfileCheck::Accepted;
}
