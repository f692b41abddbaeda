#pragma once
// Reading a whole number the way the dialogs' exchange reads one: blanks and tabs, a signed decimal
// number, blanks and tabs, nothing else. A 0 counts only when it is written with the digit 0
// first ("-0" and "+0" are no number).

#include <QString>

enum class WholeNumber
{
    None,    // no number, or other characters around it
    InRange, // value holds the number
    Beyond,  // a number past the int range: value holds the nearer limit
};

WholeNumber ScanWholeNumber(const QString& text, int& value);
