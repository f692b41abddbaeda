/*
 * Runs Qt's modal folder dialog, where an empty result means cancelled; the value-returning form
 * builds on the bool one and falls back to the starting folder.
 */
#include "Lumo/foundation/FolderPicker.h"

#include <QFileDialog>

bool BrowseForFolderDialog(QWidget* owner, CString& folder, const CString& initial, const CString& title)
{
    const QString chosen = QFileDialog::getExistingDirectory(owner, title, initial, QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return false;
    folder = chosen;
    return true;
}

CString BrowseForFolder(QWidget* owner, const CString& initial, const CString& title)
{
    CString folder;
    return BrowseForFolderDialog(owner, folder, initial, title) ? folder : initial;
}
