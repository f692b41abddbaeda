#pragma once
// Every message box of the program goes through here, so that the caption, the icons and the
// answers are the same everywhere and tests can see and answer boxes instead of a user.

#include "platform/WinTypes.h"
#include <QString>
#include <functional>

class QWidget;

class MessageBox
{
public:
    enum class Icon
    {
        None,
        Error,
        Warning,
        Question,
        Information,
    };
    enum class Buttons
    {
        Ok,
        OkCancel,
        AbortRetryIgnore,
        YesNoCancel,
        YesNo,
        RetryCancel,
    };

    // What a box would show; the hook gets it in place of a window.
    struct Request
    {
        QString caption;
        QString text;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        int defaultAnswer = IDOK; // the answer of the button that has the focus
        UINT style = MB_OK;       // the style as the caller gave it
    };

    // Answers a box in place of the user; returns IDOK, IDCANCEL, IDYES, IDNO, ...
    using Hook = std::function<int(const Request&)>;

    // Shows a box. style is MB_* buttons | icon | default button | modality flags; an empty
    // caption means the application's name. Returns the answer (IDOK, IDYES, ...), or 0 when no
    // box can be shown (no application object). From another thread the box is shown on the
    // user-interface thread, which must be running its event loop, and the caller waits for it.
    static int Show(const QString& text, UINT style = MB_OK, const QString& caption = QString(),
                    QWidget* owner = nullptr);

    // Installs the process-wide hook that answers every box (an empty hook shows real boxes
    // again); returns the hook it replaces.
    static Hook SetHook(Hook hook);

    // Installs a hook for the lifetime of the object, then puts the previous one back.
    class ScopedHook
    {
    public:
        explicit ScopedHook(Hook hook) : m_previous(SetHook(std::move(hook))) {}
        ~ScopedHook() { SetHook(std::move(m_previous)); }
        ScopedHook(const ScopedHook&) = delete;
        ScopedHook& operator=(const ScopedHook&) = delete;

    private:
        Hook m_previous;
    };

    // The default caption: the application's display name.
    static QString ApplicationName();

    // The parts of a style.
    static Icon IconOf(UINT style);
    static Buttons ButtonsOf(UINT style);
    // The answer of the button that MB_DEFBUTTONn picks (the first when there are fewer).
    static int DefaultAnswerOf(UINT style);
};
