#pragma once
// Amounts as text in the user's currency format (QLocale(), the default locale) and back, for
// the grid's currency cells and their editor. The parser takes everything the formatter writes.

#include "Lumo/controls/COleCurrency.h"
#include "platform/WinTypes.h"

class QLocale;

// The number of decimals that the locale writes in amounts (2 for most, 0 for yen).
int CurrencyDigits(const QLocale& locale);

// A valid amount in the locale's currency format: its symbol, separators, sign form and number
// of decimals (rounded half away from zero); invalid and null amounts give an empty text.
CString FormatCurrency(const COleCurrency& amount, const QLocale& locale);
CString FormatLocaleCurrency(const COleCurrency& amount);

// Reads an amount: blanks (also non-breaking ones) and direction marks anywhere, the locale's
// currency symbol or code once, before or after, one sign ('-', '+', the locale's signs, U+2212)
// before or after the number, or the whole amount in parentheses for a negative one; digits with
// the locale's group separators in the whole part and its decimal point. Decimals beyond the
// fourth round half to even. Empty text gives a null amount; anything else that is not an amount
// in the range of a Currency gives an invalid one.
COleCurrency ParseCurrency(const CString& text, const QLocale& locale);
COleCurrency ParseLocaleCurrency(const CString& text);
