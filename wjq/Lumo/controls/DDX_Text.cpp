/*
 * Moves a whole number between a dialog's variable and its edit control; m_bSaveAndValidate gives
 * the direction, and failures end in DDX_Fail, whose constant false the callers pass on.
 */
#include "Lumo/controls/DDX_Text.h"

#include "Lumo/controls/WholeNumberText.h"
#include "platform/MessageBox.h"

#include <QLineEdit>

bool DDX_Fail(QWidget* control, const QString& text)
{
    MessageBox::Show(text, MB_OK | MB_ICONEXCLAMATION, QString(), control ? control->window() : nullptr);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    // The focus moves after the message, which may take it while shown; without a control only the
    // message appears.
    if (control)
        control->setFocus(Qt::OtherFocusReason);
    return false;
}

bool DDX_Text(CDataExchange* dx, int controlId, int& value)
{
    auto* edit = qobject_cast<QLineEdit*>(dx->PrepareCtrl(controlId));
    if (!edit)
        return true;
    if (!dx->m_bSaveAndValidate) {
        edit->setText(QString::number(value));
        return true;
    }
    // A local takes the scan, so a failed one leaves value untouched.
    int read = 0;
    if (ScanWholeNumber(edit->text(), read) != WholeNumber::InRange)
        return DDX_Fail(edit, QStringLiteral("Please enter an integer."));
    value = read;
    return true;
}

bool DDV_MinMaxInt(CDataExchange* dx, int controlId, int value, int minimum, int maximum)
{
    if (!dx->m_bSaveAndValidate || (value >= minimum && value <= maximum))
        return true;
    return DDX_Fail(dx->PrepareCtrl(controlId),
                QStringLiteral("Please enter an integer between %1 and %2.").arg(minimum).arg(maximum));
}
