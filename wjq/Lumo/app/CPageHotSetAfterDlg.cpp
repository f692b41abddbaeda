/*
 * Shows and stores what happens to a printed file as three exclusive choices, two of them with a
 * text edit of their own. LoadFrom fills the controls from the record, and SaveTo checks the text
 * of the chosen action before it writes anything back. A click on a choice first adjusts which
 * edit is usable and then marks the editor modified.
 */
#include "Lumo/app/CPageHotSetAfterDlg.h"

#include "Lumo/controls/DDX_Text.h"
#include "Lumo/jobs/HotFolder.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

CPageHotSetAfterDlg::CPageHotSetAfterDlg(CPageHotSetDlg& panel, QWidget* parent)
    : CPageHotSetAttributeDlg(panel, parent)
{
    setObjectName(QStringLiteral("213"));
    auto* group = new QGroupBox(QStringLiteral("After printing"), this);
    const auto radio = [this, group](const char* text, const char* id) {
        auto* button = new QRadioButton(QString::fromUtf8(text), group);
        button->setObjectName(QLatin1String(id));
        // Reacts to the user's clicks only; setChecked in LoadFrom does not come through here,
        // which is why LoadFrom sets the edits' state itself.
        connect(button, &QRadioButton::clicked, this, [this] {
            UpdateEnabling();
            Changed();
        });
        return button;
    };
    m_delete = radio("De&lete files", "1101");
    m_prefixChoice = radio("Prefi&x files with", "1102");
    m_moveChoice = radio("Move files to sub-director&y off source", "1103");
    m_prefix = new QLineEdit(group);
    m_prefix->setObjectName(QStringLiteral("1104"));
    m_subDirectory = new QLineEdit(group);
    m_subDirectory->setObjectName(QStringLiteral("1113"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(m_delete, 0, 0);
    grid->addWidget(m_prefixChoice, 1, 0);
    grid->addWidget(m_prefix, 1, 1);
    grid->addWidget(m_moveChoice, 2, 0);
    grid->addWidget(m_subDirectory, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();

    connect(m_prefix, &QLineEdit::textChanged, this, [this] { Changed(); });
    connect(m_subDirectory, &QLineEdit::textChanged, this, [this] { Changed(); });
    m_initialised = true;
}

void CPageHotSetAfterDlg::LoadFrom(const HotFolder& folder)
{
    // The order matters: position i stands for action i + 1, so action 2 checks the prefix choice
    // and action 0 checks none.
    QRadioButton* const choices[] = {m_delete, m_prefixChoice, m_moveChoice};
    for (int i = 0; i < 3; ++i) {
        // Qt ignores unchecking the checked button of an exclusive group. With exclusiveness left
        // on, loading a record with action 0 would keep the choice of the previous folder.
        choices[i]->setAutoExclusive(false);
        choices[i]->setChecked(folder.action == i + 1);
        choices[i]->setAutoExclusive(true);
    }
    m_prefix->setText(folder.prefix);
    m_subDirectory->setText(folder.subDirectory);
    // By the choice alone: a cleared panel shows the edits as the record would.
    m_prefix->setEnabled(m_prefixChoice->isChecked());
    m_subDirectory->setEnabled(m_moveChoice->isChecked());
}

bool CPageHotSetAfterDlg::SaveTo(HotFolder& folder)
{
    const CString prefix = m_prefix->text();
    const CString subDirectory = m_subDirectory->text();
    // The text is checked only while its choice is on, so a leftover text for another action
    // cannot block saving.
    if (m_prefixChoice->isChecked() && (prefix.contains(QLatin1Char('/')) || prefix.contains(QLatin1Char('\\'))))
        return DDX_Fail(m_prefix, QStringLiteral("The prefix becomes part of the file name, so it cannot hold "
                                               "'\\' or '/'."));
    // "Printed" passes, while "a/b", ".." and a text of blanks are refused.
    if (m_moveChoice->isChecked()) {
        if (subDirectory.trimmed().isEmpty())
            return DDX_Fail(m_subDirectory, QStringLiteral("Please enter the sub-directory that printed files "
                                                         "are moved to."));
        // One folder name: the scan passes over that folder by its name, so files moved deeper
        // would come back as new.
        if (subDirectory.contains(QLatin1Char('/')) || subDirectory.contains(QLatin1Char('\\')) ||
            subDirectory == QLatin1String(".") || subDirectory == QLatin1String(".."))
            return DDX_Fail(m_subDirectory, QStringLiteral("The sub-directory is one folder name inside the hot "
                                                         "folder, such as Printed: it cannot hold '\\' or '/', "
                                                         "nor be \".\" or \"..\"."));
    }
    // Reached only when the checks have passed, so a refusal leaves the record untouched.
    folder.action = m_delete->isChecked()         ? HotFolder::ActionDelete
                    : m_prefixChoice->isChecked() ? HotFolder::ActionRename
                    : m_moveChoice->isChecked()   ? HotFolder::ActionMove
                                                  : 0;
    // Both texts are stored whatever the choice, so they are shown again when the folder is next
    // loaded.
    folder.prefix = prefix;
    folder.subDirectory = subDirectory;
    return true;
}

void CPageHotSetAfterDlg::UpdateEnabling()
{
    // A disabled page keeps both edits disabled even when their choice is checked.
    m_prefix->setEnabled(IsPageEnabled() && m_prefixChoice->isChecked());
    m_subDirectory->setEnabled(IsPageEnabled() && m_moveChoice->isChecked());
}
