/*
 * Exchanges a whole number with an edit control, leaving the reading to ParseIntWithDefault.
 */
#include "Lumo/controls/DDX_TextWithDefault.h"

#include "Lumo/controls/WholeNumberText.h"

#include <QLineEdit>

int ParseIntWithDefault(const QString& input, int defaultValue)
{
    // A number beyond the range stores the nearer limit.
    int value = defaultValue;
    // Characters after the 31st are not seen, and None yields the default whatever the scan left
    // in value.
    return ScanWholeNumber(input.left(31), value) == WholeNumber::None ? defaultValue : value;
}

void DDX_TextWithDefault(CDataExchange* dx, int controlId, int& value, int defaultValue)
{
    auto* edit = qobject_cast<QLineEdit*>(dx->PrepareCtrl(controlId));
    if (!edit)
        return;
    if (dx->m_bSaveAndValidate)
        value = ParseIntWithDefault(edit->text(), defaultValue);
    else
        edit->setText(QString::number(value));
}
