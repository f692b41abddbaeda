/*
 * Converts between stored profile names and full paths by comparing and joining text, looking at
 * the disk only to see whether a file exists in the user's folder. Everything passes through
 * NormalizeProfilePath first, so that folders and paths share one spelling and can be compared as
 * prefixes. Both conversions work on a copy and assign the caller's text only once the result is
 * known.
 */
#include "Ostra/ProfilePaths.h"

#include "platform/ColorDirectory.h"
#include "platform/Win32Error.h"

#include <QFileInfo>

namespace
{

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// The tidied form of an absolute folder, or empty when folder is empty or not absolute.
CString tidyFolder(CString folder)
{
    if (NormalizeProfilePath(folder, true, true) != PROFILE_PATH_ABSOLUTE)
        return CString();
    return folder;
}

// The part of path after folder and one separator; empty when path does not lie in folder.
CString relativeTo(const CString& path, const CString& folder)
{
    // An empty folder would otherwise match any path that starts with '/'.
    if (folder.isEmpty() || folder == QLatin1String("/"))
        return CString();
    // The character after the prefix must be a separator: for folder "/a/icc", "/a/icc/x.icc"
    // gives "x.icc", while "/a/icc2/x.icc" and the folder itself give nothing.
    if (path.size() <= folder.size() + 1 || !path.startsWith(folder) || path.at(folder.size()) != QLatin1Char('/'))
        return CString();
    return path.mid(folder.size() + 1);
}

} // namespace

int NormalizeProfilePath(CString& path, bool fixSeparators, bool dropTrailingSeparators)
{
    if (path.isEmpty())
        return PROFILE_PATH_RELATIVE;
    // Without this test "C:\x.icc" would pass as a relative name and be joined to a colour folder.
    const bool drive = path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter();
    if (path.contains(QChar(0)) || drive)
    {
        SetLastError(ERROR_INVALID_NAME);
        return PROFILE_PATH_INVALID;
    }
    const int form = isSeparator(path.at(0)) ? PROFILE_PATH_ABSOLUTE : PROFILE_PATH_RELATIVE;

    if (fixSeparators)
    {
        CString fixed;
        fixed.reserve(path.size());
        for (QChar c : std::as_const(path))
        {
            if (isSeparator(c))
            {
                // A separator is added only when the last one kept is not one, so "\icc\\x.icc"
                // becomes "/icc/x.icc".
                if (!fixed.endsWith(QLatin1Char('/')))
                    fixed.append(QLatin1Char('/'));
            }
            else
                fixed.append(c);
        }
        path = fixed;
    }
    if (dropTrailingSeparators)
    {
        int end = path.size();
        // Stopping at 1 keeps the root from becoming an empty, and so relative, path.
        while (end > 1 && isSeparator(path.at(end - 1)))
            --end;
        path.truncate(end);
    }
    return form;
}

bool GetColorDirectory(CString& directory)
{
    directory = tidyFolder(SystemColorDirectory());
    return true;
}

bool ProfileNameToPath(CString& text)
{
    CString name = text;
    const int form = NormalizeProfilePath(name, true, false);
    if (form == PROFILE_PATH_INVALID)
        return false;
    if (form == PROFILE_PATH_ABSOLUTE)
        return true;

    const CString user = tidyFolder(UserColorDirectory());
    // An empty name is not looked up here, as the user's folder itself would pass the existence
    // test.
    if (!user.isEmpty() && !name.isEmpty())
    {
        const CString candidate = user + QLatin1Char('/') + name;
        if (QFileInfo::exists(candidate))
        {
            text = candidate;
            return true;
        }
    }
    CString directory;
    if (!GetColorDirectory(directory))
        return false;
    text = directory + QLatin1Char('/') + name;
    return true;
}

bool ProfilePathToName(CString& text)
{
    CString directory;
    if (!GetColorDirectory(directory))
        return false;
    CString path = text;
    // The same flags as in tidyFolder, or the prefix comparison with the folders could fail.
    const int form = NormalizeProfilePath(path, true, true);
    if (form == PROFILE_PATH_INVALID)
        return false;
    if (form == PROFILE_PATH_RELATIVE)
        return true;

    const CString user = tidyFolder(UserColorDirectory());
    CString name = relativeTo(path, user);
    // The user's folder is tried first, in the order ProfileNameToPath searches.
    if (name.isEmpty())
    {
        name = relativeTo(path, directory);
        // A profile of the same name in the user's folder would be found instead of this one.
        if (!name.isEmpty() && !user.isEmpty() && QFileInfo::exists(user + QLatin1Char('/') + name))
            name.clear();
    }
    // An empty name means no usable short form, so the full path is stored.
    text = name.isEmpty() ? path : name;
    return true;
}
