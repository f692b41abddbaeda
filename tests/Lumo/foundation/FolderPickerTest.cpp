#include "Lumo/foundation/FolderPicker.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

// Answers the picker once it is up: accept after moving to folder, or cancel.
void answerPicker(const QString& folder, bool accept)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, folder, accept] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        if (accept)
        {
            dialog->setDirectory(folder);
            dialog->selectFile(folder);
            QMetaObject::invokeMethod(dialog, "accept");
        }
        else
            dialog->reject();
    });
    timer->start();
}

TEST(FolderPicker, ChosenOrInitial)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir("hot"));
    const QString hot = QDir(root.path()).filePath("hot");

    answerPicker(hot, true);
    CString chosen;
    ASSERT_TRUE(BrowseForFolderDialog(nullptr, chosen, root.path(), "Hot folder"));
    EXPECT_EQ(QDir(chosen).canonicalPath(), QDir(hot).canonicalPath());

    answerPicker(hot, false);
    EXPECT_EQ(BrowseForFolder(nullptr, root.path(), "Hot folder"), root.path());
}

} // namespace
