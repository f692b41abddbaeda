/*
 * Holds the dialogs' English texts in one constant table and builds the messages that carry a
 * printer or plug-in name. LoadColourString looks a number up, and PrintingToText fills in the
 * text it gets from there. The two printer messages have no string number and keep their wording
 * in their own functions.
 */
#include "Lumo/colour/ColourStrings.h"

namespace
{
struct Entry
{
    UINT id;
    const char* text;
};

// Rows are found by id, so their order is free. An id added to the header without a row here loads
// as an empty text.
constexpr Entry kStrings[] = {
    {IDS_FOR_JOBS, "For Jobs"},
    {IDS_FOR_BITMAPS, "For Bitmaps"},
    {IDS_PRINT_FILES_PATH, "Path to print files to"},
    {IDS_COLOR_MANAGEMENT, "Color Management"},
    {IDS_CM_NOT_ENABLED, "Color Management is not enabled"},
    {IDS_CM_NEEDS_PROFILE, "Color management is currently enabled, which requires that an ICM profile be selected."},
    {IDS_PRINTING_TO, "Printing to %1!s!"},
    {IDS_SELECT_PRINTER_PROFILE, "Select the color profile to use for output to the selected printer."},
    {IDS_PRINTING_TO_BITMAP, "Printing to bitmap file"},
    {IDS_SELECT_BITMAP_PROFILE, "Select the color profile to use for output to bitmap files."},
    {IDS_PRINTER_PROFILE_REQUIRED, "A printer profile is required when color management is enabled."},
    {IDS_LOAD_PROFILE, "Load..."},
    {IDS_NOT_RGB_PROFILE, "Sorry, that is not a valid profile for use as an RGB source color space."},
    {IDS_NOT_ICC_PROFILE, "Sorry, that is not a valid ICC color profile."},
    {IDS_PROFILE_FILE_PROBLEM, "Sorry, a problem occured accessing that file."},
    {IDS_NO_SOURCE_SPACE, "None"},
    {IDS_NONE_EXPLAINED, "Assume bitmaps are in the printer's color space."},
    {IDS_BUILT_IN_EXPLAINED, "This is a built-in color space. It does not require an ICC profile."},
    {IDS_CANNOT_CREATE_PLUGIN, "Cannot create printer plug-in."},
};
} // namespace

CString LoadColourString(UINT id)
{
    for (const Entry& entry : kStrings)
        if (entry.id == id)
            return QString::fromUtf8(entry.text);
    return CString();
}

CString PrintingToText(const CString& target)
{
    CString text = LoadColourString(IDS_PRINTING_TO);
    // The marker is replaced by hand because arg() would take just the %1 and leave "!s!" behind:
    // "Printing to Laser!s!" instead of "Printing to Laser".
    text.replace(QStringLiteral("%1!s!"), target);
    return text;
}

CString PrinterNotInstalledText(const CString& printer)
{
    // A single arg() call does not scan the inserted name again, so a printer name containing "%1"
    // stays intact.
    return QStringLiteral("The printer \"%1\" is no longer installed. Choose where to print.").arg(printer);
}

CString PrinterCannotOpenText(const CString& printer)
{
    return QStringLiteral("The options of the printer \"%1\" cannot be read. It may no longer be installed.").arg(printer);
}
