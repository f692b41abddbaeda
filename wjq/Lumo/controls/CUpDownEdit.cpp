/*
 * Keeps a whole number as the field's own text: stepping and correcting read it back with
 * ParseValue, and SetValue writes it with FormatValue, so no second copy can fall out of step.
 * While the user types, the text may be empty, a lone sign or out of range. Enter and losing the
 * focus then clamp it.
 */
#include "Lumo/controls/CUpDownEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

namespace
{
constexpr int kWheelNotch = 120;
} // namespace

CUpDownEdit::CUpDownEdit(int minimum, int maximum, int step, QWidget* parent)
    : QLineEdit(parent), m_min(minimum), m_max(maximum), m_step(step)
{
}

CString CUpDownEdit::FormatValue(int value) const
{
    if (m_min < 0 && value > 0)
        return QStringLiteral("+%1").arg(value);
    return QString::number(value);
}

int CUpDownEdit::ParseValue(const CString& text) const
{
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long number = 0;
    // The cap keeps long input from overflowing and still lies beyond the int range: "99999999999"
    // stops at 4294967296 and is clamped to 2147483647 below.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        number = std::min<long long>(number * 10 + (text[i].unicode() - u'0'), 1LL << 32);
    if (negative)
        number = -number;
    return static_cast<int>(std::clamp<long long>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void CUpDownEdit::SetOwnText(const CString& text)
{
    // While the flag is off, a slot on textChanged that calls SetWindowText sets its text without
    // the range pass.
    const bool check = m_textCheck;
    m_textCheck = false;
    setText(text);
    m_textCheck = check;
}

bool CUpDownEdit::SetValue(int value, bool clamp)
{
    if (value < m_min) {
        if (!clamp)
            return false;
        value = m_min;
    } else if (value > m_max) {
        if (!clamp)
            return false;
        value = m_max;
    }
    const CString formatted = FormatValue(value);
    // Setting an equal text would still reset the caret, the selection and the undo history.
    if (formatted != text())
        SetOwnText(formatted);
    return true;
}

bool CUpDownEdit::StepValue(int steps)
{
    // 64 bits hold the product and sum of ints. With limits 0 and 10 and step 3, a step up from 9
    // gives 12 and is refused, not cut to 10.
    const long long wanted = static_cast<long long>(ParseValue(text())) + static_cast<long long>(steps) * m_step;
    if (wanted < m_min || wanted > m_max)
        return false;
    if (!SetValue(static_cast<int>(wanted), false))
        return false;
    repaint();
    return true;
}

void CUpDownEdit::SetTextValue(int value)
{
    SetOwnText(FormatValue(value));
}

void CUpDownEdit::SetWindowText(const CString& text)
{
    switch (m_signMode) {
    case PlusSign: setText(QStringLiteral("+")); return;
    case MinusSign: setText(QStringLiteral("-")); return;
    case EmptyText: setText(QString()); return;
    case NoSign: break;
    }
    setText(text);
    // An empty text reads as 0 and so becomes "0" where the range includes 0.
    if (m_textCheck)
        SetValue(ParseValue(text), false);
}

void CUpDownEdit::StartSignEntry(SignEntry mode)
{
    // The mode outranks the text passed to SetWindowText and must be reset afterwards, or later
    // calls would show the sign again.
    m_signMode = mode;
    SetWindowText(QString());
    m_signMode = NoSign;
    setCursorPosition(this->text().size());
}

void CUpDownEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        StepValue(1);
        event->accept();
        return;
    case Qt::Key_Down:
        StepValue(-1);
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        SetValue(ParseValue(text()), true);
        QLineEdit::keyPressEvent(event);
        return;
    default: break;
    }

    const QString typed = event->text();
    // Keys without a character and control characters (editing, clipboard) work as in any field.
    if (typed.isEmpty() || typed[0].category() == QChar::Other_Control) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar c = typed[0];
    event->accept();
    if (c == u'*')
        StepValue(1);
    else if (c == u'/')
        StepValue(-1);
    else if (c == u'+') {
        if (m_max > 0)
            StartSignEntry(PlusSign);
    } else if (c == u'-') {
        if (m_min < 0)
            StartSignEntry(MinusSign);
    } else if (c == u'.')
        StartSignEntry(EmptyText);
    else if (c >= u'0' && c <= u'9')
        QLineEdit::keyPressEvent(event);
    // Any other character is dropped.
}

void CUpDownEdit::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    // Turns in the other direction start afresh.
    if ((delta > 0 && m_wheelRest < 0) || (delta < 0 && m_wheelRest > 0))
        m_wheelRest = 0;
    m_wheelRest += delta;
    // Division rounds toward zero, so both directions work alike: two turns of 80 make 160, one
    // step with 40 left over.
    const int steps = m_wheelRest / kWheelNotch;
    m_wheelRest -= steps * kWheelNotch;
    if (steps != 0)
        StepValue(steps);
    event->accept();
}

void CUpDownEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    selectAll();
}

void CUpDownEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A lone sign or an empty field reads as 0, which moves to the nearer limit if it is outside
    // the range.
    SetValue(ParseValue(text()), true);
}
