#pragma once
// Answers the folder picker once it is up, as the operator would: accept after moving to folder,
// or cancel.

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

inline void AnswerFolderPicker(const QString& folder, bool accept)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, folder, accept] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        if (accept) {
            dialog->setDirectory(folder);
            dialog->selectFile(folder);
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            dialog->reject();
        }
    });
    timer->start();
}
