#pragma once
// The properties of the folder plug-in: the folder, the file format and the resolution.

#include "platform/WinTypes.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;

class FolderDumpDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FolderDumpDialog(QWidget* parent = nullptr);

    void SetValues(const QString& folder, LONG format, LONG dpi);
    QString Folder() const;
    LONG Format() const;
    LONG Dpi() const;

private:
    QLineEdit* m_folder;
    QComboBox* m_format;
    QSpinBox* m_dpi;
};
