/*
 * Sounds the desktop beep unless a hook is installed; the hook then gets the type instead and
 * nothing is heard.
 */
#include "platform/MessageBeep.h"

#include <QApplication>

namespace
{
MessageBeepHook& Hook()
{
    static MessageBeepHook hook;
    return hook;
}
} // namespace

void MessageBeep(UINT type)
{
    if (Hook())
        Hook()(type);
    else
        QApplication::beep();
}

MessageBeepHook SetMessageBeepHook(MessageBeepHook hook)
{
    MessageBeepHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}
