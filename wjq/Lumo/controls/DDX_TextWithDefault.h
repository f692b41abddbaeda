#pragma once
// Whole numbers exchanged with an edit control, where a field that holds no number quietly
// stands for a default instead of stopping the dialog with a complaint.

#include "Lumo/controls/CDataExchange.h"

// Loading shows value in decimal. Saving reads at most 31 characters of the control's text:
// blanks and tabs, a signed decimal number, blanks and tabs; anything else (no number, other
// characters after it, or a 0 that does not begin with the digit 0, as in "-0") stores
// defaultValue. A number beyond the int range stores the nearest limit. A missing control or one
// that is no edit leaves value alone.
void DDX_TextWithDefault(CDataExchange* dx, int controlId, int& value, int defaultValue);

// The number that DDX_TextWithDefault reads from text, or defaultValue.
int ParseIntWithDefault(const QString& text, int defaultValue);
