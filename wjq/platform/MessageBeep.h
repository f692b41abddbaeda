#pragma once
// The short warning sound of a control that refuses a key. Tests hear it through a hook.

#include "platform/WinTypes.h"

#include <functional>

// Sounds the desktop's beep (type is MB_OK or an MB_ICON* value, as the design passes it).
void MessageBeep(UINT type);

// Replaces the sound by a call (an empty hook sounds again); returns the hook it replaces.
using MessageBeepHook = std::function<void(UINT type)>;
MessageBeepHook SetMessageBeepHook(MessageBeepHook hook);
