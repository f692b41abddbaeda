/*
 * Lets the user choose a profile file, or lets an installed hook answer instead. The starting
 * place is worked out on a copy, so path changes only on acceptance, unless a hook changes it.
 */
#include "Lumo/colour/BrowseForProfile.h"

#include "Ostra/ProfilePaths.h"

#include <QFileDialog>
#include <QFileInfo>

namespace
{
BrowseForProfileHook& Hook()
{
    static BrowseForProfileHook hook;
    return hook;
}
} // namespace

BrowseForProfileHook SetBrowseForProfileHook(BrowseForProfileHook hook)
{
    // Returning the old hook lets a caller put it back afterwards.
    return std::exchange(Hook(), std::move(hook));
}

bool BrowseForProfile(CString& path, QWidget* parent)
{
    if (Hook())
        return Hook()(path);
    CString start = path;
    if (NormalizeProfilePath(start, true, true) != PROFILE_PATH_ABSOLUTE)
    {
        // This overwrites start, so the name is appended from path: a relative a.icm becomes the
        // colour directory followed by /a.icm.
        GetColorDirectory(start);
        if (!path.isEmpty())
            start += QLatin1Char('/') + path;
    }
    QFileDialog dialog(parent, QStringLiteral("Browse for Color Profile"), start,
                       QStringLiteral("Color Profiles (*.icm *.icc)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Preselects a file only if it exists; otherwise start serves just as the opening location.
    if (QFileInfo(start).isFile())
        dialog.selectFile(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().constFirst();
    return true;
}
