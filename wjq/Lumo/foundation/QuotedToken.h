#pragma once
// Lines of separated tokens, where a token may be quoted ("a|b", "\"x|y\"|z"), as the
// look-up-table and pack editors keep their lists.

#include "platform/WinTypes.h"

// Takes the next token off the front of line. A token that starts with a double quote runs to
// the next quote followed by the separator, and its doubled quotes become one; an unquoted token
// runs to the next separator and stands as it is. The line keeps what follows the separator
// (empty when there is none).
CString NextQuotedToken(CString& line, QChar separator);
