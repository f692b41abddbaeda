#pragma once
// The dialogs' plain whole-number exchange with an edit control, and its range check. A text that
// does not hold what is asked for stops the exchange: the standard message is shown, the focus goes
// into the control with its text selected, the value is left as it was and the call returns false.

#include "Lumo/controls/CDataExchange.h"

// Loading shows value in decimal. Saving reads the control's text as ScanWholeNumber does; no
// number, or one beyond the int range, gives "Please enter an integer.". A missing control or
// one that is no edit leaves value alone and returns true.
bool DDX_Text(CDataExchange* dx, int controlId, int& value);

// When saving: true when value lies in minimum..maximum, else "Please enter an integer between
// <minimum> and <maximum>." for the control. Loading checks nothing.
bool DDV_MinMaxInt(CDataExchange* dx, int controlId, int value, int minimum, int maximum);

// Stops an exchange at control: shows text as the standard messages are shown, puts the focus
// into the control with an edit's text selected; returns false.
bool DDX_Fail(QWidget* control, const QString& text);
