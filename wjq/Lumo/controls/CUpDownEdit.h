#pragma once
// An edit field for a whole number in a range: Up and Down, '*' and '/' and the mouse wheel step
// it, Enter and leaving the field pull it back into the range. Typing '+' or '-' starts a signed
// number (where the range has such numbers), '.' empties the field.

#include "platform/WinTypes.h"

#include <QLineEdit>

class CUpDownEdit : public QLineEdit
{
    Q_OBJECT

public:
    CUpDownEdit(int minimum, int maximum, int step, QWidget* parent = nullptr);

    // The text of a value: "%d", with a '+' before positive values when the range goes below 0.
    virtual CString FormatValue(int value) const;
    // The number at the start of text: blanks, an optional sign, digits; no digits read as 0.
    virtual int ParseValue(const CString& text) const;

    // Shows value. Outside the range it becomes the nearer limit when clamp is set; otherwise the
    // call fails and nothing changes. The text is only set when it differs.
    bool SetValue(int value, bool clamp);
    // Moves the value in the text by steps times the step; fails, changing nothing, past a limit.
    bool StepValue(int steps);

    // Shows the text of value without any range test; the range applies when the field is left.
    void SetTextValue(int value);
    // The number that the text reads as.
    int GetTextValue() const { return ParseValue(text()); }

    // Sets the text as a dialog does: a text inside the range is shown normalised ("007" as
    // "7"), one outside it as it is given.
    void SetWindowText(const CString& text);

    int Minimum() const { return m_min; }
    int Maximum() const { return m_max; }
    int Step() const { return m_step; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    enum SignEntry { NoSign = 0, PlusSign = 1, MinusSign = 2, EmptyText = 3 };
    // Replaces the text by the lone sign (or nothing) of mode, caret at the end.
    void StartSignEntry(SignEntry mode);
    void SetOwnText(const CString& text);

    const int m_min;
    const int m_max;
    const int m_step;
    bool m_textCheck = true;
    SignEntry m_signMode = NoSign;
    int m_wheelRest = 0; // wheel turns short of a notch, kept for the next turn
};
