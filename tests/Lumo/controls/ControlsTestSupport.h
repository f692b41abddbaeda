#pragma once
// Shared by the control suites: a shown, active window to put controls in, and a recorder that
// writes down the signals a control sends, in order.

#include "support/QtPrinters.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

// Sets the default locale for one test and puts the previous one back.
class DefaultLocale
{
public:
    explicit DefaultLocale(const char* name) : m_previous(QLocale()) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~DefaultLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// A top-level window holding the control under test and a second field to move the focus to.
class TestWindow
{
public:
    TestWindow()
    {
        window.resize(300, 200);
        other = new QLineEdit(&window);
        other->setObjectName(QStringLiteral("other"));
        other->move(0, 170);
    }

    // Shows the window and makes it the active one, so focus changes happen as for a user.
    bool Show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    QWidget window;
    QLineEdit* other = nullptr;
};

// The names of the signals seen, in order ("selChanged", "clicked 2", ...).
class SignalLog
{
public:
    void Add(const QString& entry) { entries << entry; }
    QString Text() const { return entries.join(QLatin1Char(',')); }
    void Clear() { entries.clear(); }

    QStringList entries;
};

// Turns the wheel over widget by delta (120 a notch; negative towards the user).
inline void TurnWheel(QWidget* widget, int delta)
{
    const QPoint pos = widget->rect().center();
    QWheelEvent wheel(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// Moves the pointer over widget to pos with buttons held, as the window system reports it.
inline void MoveMouse(QWidget* widget, const QPoint& pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}
