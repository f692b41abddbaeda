/*
 * Splits paths by searching backwards for a separator; the splitting functions differ mainly in
 * which end positions they let that search see. The joining helpers add or drop a single
 * separator, and the temporary-name functions report failure through their result with the output
 * text emptied.
 */
#include "Lumo/foundation/PathHelpers.h"

#include "platform/FileOps.h"
#include "platform/Win32Error.h"

#include <QDir>

namespace
{

bool isDriveLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool isSeparatorAt(const CString& path, int i)
{
    const QChar c = path[i];
    if (c == QLatin1Char('\\') || c == QLatin1Char('/'))
        return true;
    // Testing i == 1 first guarantees that path[0] exists; in "12:30.jpg" the colon is at index 2
    // and does not count.
    return c == QLatin1Char(':') && i == 1 && isDriveLetter(path[0]);
}

// The index of the last separator in [from, to], or -1.
int lastSeparator(const CString& path, int from, int to)
{
    for (int i = to; i >= from; --i)
        if (isSeparatorAt(path, i))
            return i;
    return -1;
}

// The component after the last separator, wherever it is (empty after a trailing one).
CString lastComponent(const CString& path)
{
    return path.mid(lastSeparator(path, 0, path.size() - 1) + 1);
}

bool endsInSeparator(const CString& path)
{
    return path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'));
}

} // namespace

CString GetPathFileName(const CString& path)
{
    // Ending at size - 2 skips a trailing separator. For an empty or one-character path the range
    // is empty, so -1 + 1 returns the whole path.
    return path.mid(lastSeparator(path, 0, path.size() - 2) + 1);
}

CString GetPathFolder(const CString& path)
{
    // Index 0 is left out, so "/file" finds nothing here and reaches the root case below.
    const int sep = lastSeparator(path, 1, path.size() - 1);
    if (sep >= 0)
        return path.left(sep);
    // A Linux absolute path directly under the root keeps the root as its folder.
    if (path.startsWith(QLatin1Char('/')))
        return QStringLiteral("/");
    return CString();
}

CString GetPathExtension(const CString& path)
{
    // A trailing separator makes this component empty, so "a.b/" has no extension.
    const CString name = lastComponent(path);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? CString() : name.mid(dot);
}

CString GetPathTitle(const CString& path)
{
    const CString name = lastComponent(path);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 1 ? name : name.left(dot);
}

CString AddBackslash(const CString& folder)
{
    // A drive colon is not accepted as an ending, so "C:" becomes "C:/".
    if (folder.isEmpty() || endsInSeparator(folder))
        return folder;
    return folder + QLatin1Char('/');
}

CString RemoveBackslash(const CString& path)
{
    if (path == QLatin1String("/") || !endsInSeparator(path))
        return path;
    return path.left(path.size() - 1);
}

CString SanitizeFileName(const CString& name)
{
    // Replacement is one for one, which keeps the length but can make names collide: "a:b" and
    // "a?b" both become "a_b".
    static const QString kUnsafe = QStringLiteral("\"\\/:|><?*");
    CString safe = name;
    for (QChar& c : safe)
        if (kUnsafe.contains(c))
            c = QLatin1Char('_');
    return safe;
}

bool GetTempFolder(CString& folder)
{
    const QString temp = QDir::tempPath();
    if (temp.isEmpty())
    {
        folder.clear();
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    folder = AddBackslash(temp);
    return true;
}

bool MakeTempFileName(const CString& folder, const CString& prefix, UINT unique, CString& path)
{
    CString where = folder;
    // A failure here has already set the last error, so only path needs emptying.
    if (where.isEmpty() && !GetTempFolder(where))
    {
        path.clear();
        return false;
    }
    // Callers go on to open the path; an empty one must not pass for success.
    if (!FileOps::MakeTempFile(where, prefix, unique, path))
    {
        path.clear();
        return false;
    }
    return true;
}
