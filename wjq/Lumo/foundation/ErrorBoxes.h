#pragma once
// The error boxes of the editors: topmost, task-modal, with the error icon and the application's
// name as caption.

#include <exception>

class ComError;

// The ComError's description, captioned with the raising component's name when it is known.
void ShowComError(const ComError& e);
// The exception's text.
void ShowStdException(const std::exception& e);
// The unexpected-error text.
void ShowUnexpectedError();
