#pragma once
// Numbers at the start of a text, read the way the settings and dialogs have always read them:
// leading white space is skipped, the number ends at the first character that cannot continue it,
// and a text that does not start with a number reads as 0. Always the C locale (a '.' decimal
// point), whatever locale the user runs in.

#include "platform/WinTypes.h"

// A decimal number with optional sign, fraction and exponent ("8.5cm" gives 8.5, "1e3" 1000,
// "abc" 0). A value too large for a double gives +-infinity, one too small 0.
double ParseLeadingDouble(const CString& text);

// A decimal integer with optional sign ("216 mm" gives 216); values beyond int saturate at
// INT_MAX or INT_MIN.
int ParseLeadingInt(const CString& text);

// value with the given number of decimals, as "%.*f" writes it in the C locale.
CString FormatFixed(double value, int decimals);
