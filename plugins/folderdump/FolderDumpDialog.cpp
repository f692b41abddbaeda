/*
 * Lets the user pick a folder, a page file format and a resolution, and converts between the
 * widgets and plain values. A caller fills the form with SetValues, runs the dialog, and reads the
 * three getters only if it was accepted, since the widgets keep whatever was typed even after
 * Cancel. Format codes travel as item data of the combo box, so the order of the entries does not
 * matter, apart from the first, which stands in for unknown codes.
 */
#include "FolderDumpDialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

FolderDumpDialog::FolderDumpDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Folder output"));
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("folder"));
    auto* browse = new QPushButton(tr("&Browse..."), this);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, tr("Output folder"), m_folder->text());
        // An empty result means the picker was cancelled; the folder typed so far then stays.
        if (!folder.isEmpty())
            m_folder->setText(folder);
    });
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder);
    folderRow->addWidget(browse);

    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("format"));
    m_format->addItem(QStringLiteral("JPEG"), 10);
    m_format->addItem(QStringLiteral("TIFF"), 3);
    m_format->addItem(QStringLiteral("PNG"), 75);
    m_format->addItem(QStringLiteral("TGA"), 4);
    m_format->addItem(QStringLiteral("BMP"), 6);

    m_dpi = new QSpinBox(this);
    m_dpi->setObjectName(QStringLiteral("dpi"));
    m_dpi->setRange(50, 2400);

    auto* form = new QFormLayout;
    form->addRow(tr("&Folder:"), folderRow);
    form->addRow(tr("F&ormat:"), m_format);
    form->addRow(tr("&Resolution (dpi):"), m_dpi);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void FolderDumpDialog::SetValues(const QString& folder, LONG format, LONG dpi)
{
    m_folder->setText(folder);
    // findData gives -1 for a code that is not listed, and max turns that into index 0: code 99
    // shows as JPEG, and Format then returns 10.
    m_format->setCurrentIndex(std::max(0, m_format->findData(int(format))));
    // The spin box clamps to its range, so a stored 4800 is shown and read back as 2400.
    m_dpi->setValue(dpi);
}

QString FolderDumpDialog::Folder() const
{
    return m_folder->text().trimmed();
}

LONG FolderDumpDialog::Format() const
{
    return m_format->currentData().toInt();
}

LONG FolderDumpDialog::Dpi() const
{
    return m_dpi->value();
}
