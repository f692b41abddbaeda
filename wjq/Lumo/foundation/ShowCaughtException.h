#pragma once
// The report of a handler that failed: called inside a catch-all block of a dialog's handler,
// it shows the exception being handled and lets the dialog stay open.
//
//     catch (...) { ShowCaughtException(); }

// A framework exception (CException*) shows its own message in a topmost box brought to the
// front and is deleted; CMyException, standard exceptions and COM errors go to the shared error
// box (ShowStdException, ShowComError); anything else shows the unexpected-error text.
void ShowCaughtException();
