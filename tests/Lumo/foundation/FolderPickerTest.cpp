/*
 * Answers the folder dialog from the test, once with a choice and once without. The choice comes
 * back through the output string, while BrowseForFolder without a choice returns the folder it was
 * given to start from.
 */
#include "Lumo/foundation/FolderPicker.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "support/FolderPickerAnswer.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

TEST(FolderPicker, ChosenOrInitial)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir("hot"));
    const QString hot = QDir(root.path()).filePath("hot");

    AnswerFolderPicker(hot, true);
    CString chosen;
    ASSERT_TRUE(BrowseForFolderDialog(nullptr, chosen, root.path(), "Hot folder"));
    EXPECT_EQ(QDir(chosen).canonicalPath(), QDir(hot).canonicalPath());

    AnswerFolderPicker(hot, false);
    EXPECT_EQ(BrowseForFolder(nullptr, root.path(), "Hot folder"), root.path());
}

} // namespace
