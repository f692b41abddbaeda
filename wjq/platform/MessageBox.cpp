/*
 * Turns a style word into a Request, lets an installed hook answer it, and otherwise shows a
 * QMessageBox on the user-interface thread. Show splits the style through IconOf, ButtonsOf and
 * DefaultAnswerOf. The answer lists of answersOf tie the rest together: the default answer, the
 * buttons of the real box and the answer of a box closed without a button are all taken from them.
 * The hook is process-wide and guarded by a mutex.
 */
#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <cstdio>
#include <mutex>
#include <vector>

namespace
{

std::mutex g_hookMutex;
MessageBox::Hook g_hook;

// The order counts: MB_DEFBUTTONn picks by position, and the last entry is what a box closed
// without a button answers.
std::vector<int> answersOf(MessageBox::Buttons buttons)
{
    switch (buttons)
    {
    case MessageBox::Buttons::Ok: return {IDOK};
    case MessageBox::Buttons::OkCancel: return {IDOK, IDCANCEL};
    case MessageBox::Buttons::AbortRetryIgnore: return {IDABORT, IDRETRY, IDIGNORE};
    case MessageBox::Buttons::YesNoCancel: return {IDYES, IDNO, IDCANCEL};
    case MessageBox::Buttons::YesNo: return {IDYES, IDNO};
    case MessageBox::Buttons::RetryCancel: return {IDRETRY, IDCANCEL};
    }
    return {IDOK};
}

// showRealBox also uses this backwards, to turn the pressed button into an answer, so no two
// answers may share a button.
QMessageBox::StandardButton standardButtonOf(int answer)
{
    switch (answer)
    {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

QMessageBox::Icon qtIconOf(MessageBox::Icon icon)
{
    switch (icon)
    {
    case MessageBox::Icon::None: return QMessageBox::NoIcon;
    case MessageBox::Icon::Error: return QMessageBox::Critical;
    case MessageBox::Icon::Warning: return QMessageBox::Warning;
    case MessageBox::Icon::Question: return QMessageBox::Question;
    case MessageBox::Icon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// Runs on the user-interface thread.
int showRealBox(const MessageBox::Request& request, QWidget* owner)
{
    // Made without buttons; the loop below adds them in the order of answersOf.
    QMessageBox box(qtIconOf(request.icon), request.caption, request.text, QMessageBox::NoButton, owner);
    const std::vector<int> answers = answersOf(request.buttons);
    for (int answer : answers)
    {
        QPushButton* button = box.addButton(standardButtonOf(answer));
        if (answer == request.defaultAnswer)
            box.setDefaultButton(button);
    }
    if (request.style & (MB_TOPMOST | MB_SYSTEMMODAL))
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (!owner && (request.style & (MB_TASKMODAL | MB_SYSTEMMODAL)))
        box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked)
        return answers.back(); // closed without a button: what the last one (Cancel, No) answers
    const QMessageBox::StandardButton pressed = box.standardButton(clicked);
    for (int answer : answers)
        if (standardButtonOf(answer) == pressed)
            return answer;
    return answers.back();
}

} // namespace

MessageBox::Icon MessageBox::IconOf(UINT style)
{
    switch (style & MB_ICONMASK)
    {
    case MB_ICONERROR: return Icon::Error;
    case MB_ICONQUESTION: return Icon::Question;
    case MB_ICONWARNING: return Icon::Warning;
    case MB_ICONINFORMATION: return Icon::Information;
    default: return Icon::None;
    }
}

MessageBox::Buttons MessageBox::ButtonsOf(UINT style)
{
    switch (style & MB_TYPEMASK)
    {
    case MB_OKCANCEL: return Buttons::OkCancel;
    case MB_ABORTRETRYIGNORE: return Buttons::AbortRetryIgnore;
    case MB_YESNOCANCEL: return Buttons::YesNoCancel;
    case MB_YESNO: return Buttons::YesNo;
    case MB_RETRYCANCEL: return Buttons::RetryCancel;
    default: return Buttons::Ok;
    }
}

int MessageBox::DefaultAnswerOf(UINT style)
{
    // MB_YESNO | MB_DEFBUTTON2 gives index 1 of {IDYES, IDNO}, so IDNO; MB_OK | MB_DEFBUTTON3
    // gives index 2 of a single answer and falls back to IDOK.
    const std::vector<int> answers = answersOf(ButtonsOf(style));
    std::size_t index = 0;
    switch (style & MB_DEFMASK)
    {
    case MB_DEFBUTTON2: index = 1; break;
    case MB_DEFBUTTON3: index = 2; break;
    default: break;
    }
    return index < answers.size() ? answers[index] : answers.front();
}

QString MessageBox::ApplicationName()
{
    // The display name belongs to QGuiApplication; a console program has only the core name.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::applicationDisplayName();
    return QCoreApplication::applicationName();
}

MessageBox::Hook MessageBox::SetHook(Hook hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    Hook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}

int MessageBox::Show(const QString& text, UINT style, const QString& caption, QWidget* owner)
{
    Request request;
    request.caption = caption.isEmpty() ? ApplicationName() : caption;
    request.text = text;
    request.icon = IconOf(style);
    request.buttons = ButtonsOf(style);
    request.defaultAnswer = DefaultAnswerOf(style);
    request.style = style;

    // Copied under the lock but called outside it: a hook that itself calls Show or SetHook would
    // otherwise deadlock on the mutex, and the copy stays valid if another thread replaces the
    // hook meanwhile.
    Hook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_hook;
    }
    // Asked before any look at the application object, so a hook answers even where no window
    // could be shown. It runs on the caller's thread.
    if (hook)
        return hook(request);

    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
    {
        // Nothing can show a window; the text still reaches whoever reads the error stream.
        std::fprintf(stderr, "%s: %s\n", qPrintable(request.caption), qPrintable(request.text));
        // 0 is none of the ID* answers, so a caller can tell that nobody was asked.
        return 0;
    }
    // Called directly here, because a blocking queued call to the thread's own loop would wait for
    // itself for ever.
    if (QThread::currentThread() == app->thread())
        return showRealBox(request, owner);

    // Widgets live on the user-interface thread only; a worker waits there for the answer, as
    // it would wait for a box of its own. An owner window belongs to that thread, so it is kept.
    int answer = 0;
    // Capturing request by reference is sound because this thread stays blocked until the lambda
    // has returned.
    QMetaObject::invokeMethod(
        app, [&request, owner] { return showRealBox(request, owner); }, Qt::BlockingQueuedConnection, &answer);
    return answer;
}
