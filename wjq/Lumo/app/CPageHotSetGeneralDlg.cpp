/*
 * Moves a hot folder's description, path and subdirectory choice between the record and three
 * controls. LoadFrom fills the controls and SaveTo reads them back without checking, so this page
 * never refuses a save. Typing, ticking and browsing all report through Changed.
 */
#include "Lumo/app/CPageHotSetGeneralDlg.h"

#include "Lumo/foundation/FolderPicker.h"
#include "Lumo/jobs/HotFolder.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CPageHotSetGeneralDlg::CPageHotSetGeneralDlg(CPageHotSetDlg& panel, QWidget* parent)
    : CPageHotSetAttributeDlg(panel, parent)
{
    setObjectName(QStringLiteral("214"));
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("1087"));
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("1085"));
    m_browse = new QPushButton(QStringLiteral("&Browse"), this);
    m_browse->setObjectName(QStringLiteral("1086"));
    m_subDirectories = new QCheckBox(QStringLiteral("Include &subdirectories as well"), this);
    m_subDirectories->setObjectName(QStringLiteral("1056"));

    auto* descriptionLabel = new QLabel(QStringLiteral("&Description:"), this);
    descriptionLabel->setBuddy(m_description);
    auto* pathLabel = new QLabel(QStringLiteral("&Path:"), this);
    pathLabel->setBuddy(m_path);
    auto* layout = new QGridLayout(this);
    layout->addWidget(descriptionLabel, 0, 0);
    layout->addWidget(m_description, 0, 1, 1, 2);
    layout->addWidget(pathLabel, 1, 0);
    layout->addWidget(m_path, 1, 1);
    layout->addWidget(m_browse, 1, 2);
    layout->addWidget(m_subDirectories, 2, 1, 1, 2);
    layout->setRowStretch(3, 1);

    // textChanged also fires when LoadFrom sets a different text, so a load reports changes too;
    // the panel switches its buttons off after loading for that reason.
    connect(m_description, &QLineEdit::textChanged, this, [this] { Changed(); });
    connect(m_path, &QLineEdit::textChanged, this, [this] { Changed(); });
    // clicked answers the operator alone: setChecked in LoadFrom does not emit it.
    connect(m_subDirectories, &QCheckBox::clicked, this, [this] { Changed(); });
    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    m_initialised = true;
}

void CPageHotSetGeneralDlg::LoadFrom(const HotFolder& folder)
{
    m_description->setText(folder.description);
    m_path->setText(folder.path);
    m_subDirectories->setChecked(folder.subDirectories);
}

bool CPageHotSetGeneralDlg::SaveTo(HotFolder& folder)
{
    folder.description = m_description->text();
    // Taken exactly as typed, with blanks kept and no test that the folder exists.
    folder.path = m_path->text();
    folder.subDirectories = m_subDirectories->isChecked();
    return true;
}

void CPageHotSetGeneralDlg::OnBrowse()
{
    const CString path = m_path->text();
    const CString chosen = BrowseForFolder(this, path, QStringLiteral("Path to get image files from"));
    // Getting the starting path back is no edit, so nothing is reported.
    if (chosen == path)
        return;
    m_path->setText(chosen);
    Changed();
}
