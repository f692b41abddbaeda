#include "Lumo/controls/DDX_TextWithDefault.h"

#include <QLineEdit>

#include <algorithm>
#include <limits>

namespace
{
bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}
} // namespace

int ParseIntWithDefault(const QString& input, int defaultValue)
{
    const QString text = input.left(31);
    int i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    const int first = i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    const int digitsFrom = i;
    long long number = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        // Past the range the number stays at its limit, as the C library's reading does.
        if (number <= static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            number = number * 10 + (text[i].unicode() - u'0');
        ++i;
    }
    if (i == digitsFrom)
        return defaultValue;
    for (int j = i; j < text.size(); ++j)
        if (!IsBlank(text[j]))
            return defaultValue;
    if (negative)
        number = -number;
    number = std::clamp<long long>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // A 0 counts only when it is written as one: "-0" and "+0" are no number here.
    if (number == 0 && text[first] != u'0')
        return defaultValue;
    return static_cast<int>(number);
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
