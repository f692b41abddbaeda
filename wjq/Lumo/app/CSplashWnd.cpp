/*
 * Shows one splash window, held in g_splash, and runs events until it is to go. ShowSplash creates
 * and paints it, SplashMainWindowReady starts its timer, and RunSplashLoop waits for the timer or
 * a press and then deletes it. A timer that ends during the loop asks the loop to stop; one that
 * ends earlier leaves g_timerFired, which makes RunSplashLoop delete the window without waiting.
 * Without SplashMainWindowReady no timer runs, and a press is what closes the window.
 */
#include "Lumo/app/CSplashWnd.h"

#include "Lumo/app/AppStrings.h"
#include "Lumo/app/ProgramVersion.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace
{
// Set by ShowSplash and cleared by the destructor, so it goes back to null however the window is
// deleted, also by its parent.
CSplashWnd* g_splash = nullptr;
bool g_timerFired = false;
bool g_loopRunning = false;
int g_delayMs = 3000;

// Double clicks are listed because Qt sends the second press of one as its own type; the
// non-client types cover title bars and frames.
bool IsPress(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

// The product's picture: prints fanned out on a dark ground, the name above them.
void PaintPicture(QPainter& p, const QSize& size)
{
    QLinearGradient ground(0, 0, 0, size.height());
    ground.setColorAt(0.0, QColor(22, 40, 64));
    ground.setColorAt(1.0, QColor(8, 16, 28));
    p.fillRect(QRect(QPoint(0, 0), size), ground);

    p.setRenderHint(QPainter::Antialiasing);
    const QColor prints[] = {QColor(214, 120, 64), QColor(70, 150, 120), QColor(90, 120, 200)};
    const QPointF centre(size.width() * 0.72, size.height() * 0.48);
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(centre);
        // The angles are -18, -4 and 10 degrees about the same centre, with later sheets drawn
        // over earlier ones.
        p.rotate(-18 + i * 14);
        const QRectF sheet(-60, -78, 120, 156);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 248, 240));
        p.drawRect(sheet);
        p.setBrush(prints[i]);
        p.drawRect(sheet.adjusted(8, 8, -8, -36));
        p.restore();
    }

    QFont title(QStringLiteral("Helvetica"));
    title.setPixelSize(size.height() / 7);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(240, 236, 224));
    p.drawText(QRect(size.width() / 14, size.height() / 8, size.width(), size.height() / 4),
               Qt::AlignLeft | Qt::AlignVCenter, LoadAppString(IDS_PRODUCT_NAME));
}
} // namespace

CSplashWnd::CSplashWnd(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("117"));
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(PictureSize());
    setWindowTitle(LoadAppString(IDS_PRODUCT_NAME));

    // Centred over the owner, or on the screen at start-up.
    const QRect area = parent ? parent->window()->frameGeometry()
                              : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                  : QRect(QPoint(0, 0), PictureSize()));
    // Needs the fixed size set above. On a free area of 1920 by 1080 at the origin, the centre
    // (959, 539) gives the corner (719, 389).
    move(area.center() - QPoint(width() / 2, height() / 2));

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CSplashWnd::OnTimer);
}

CSplashWnd::~CSplashWnd()
{
    // The filter is installed by RunSplashLoop; for a window deleted before that, the removal does
    // nothing.
    qApp->removeEventFilter(this);
    if (g_splash == this)
        g_splash = nullptr;
}

QSize CSplashWnd::PictureSize()
{
    return QSize(480, 300);
}

CSplashWnd* CSplashWnd::Current()
{
    return g_splash;
}

void CSplashWnd::SetDelayForTesting(int milliseconds)
{
    g_delayMs = milliseconds;
}

// Does not delete, because the callers, OnTimer and eventFilter, are still running as methods of
// this window; the loop deletes it after they return.
void CSplashWnd::RequestDestroy()
{
    hide();
    m_destroyRequested = true;
}

void CSplashWnd::OnTimer()
{
    if (g_loopRunning)
        RequestDestroy();
    else
        g_timerFired = true;
}

// Installed on the application, this sees events for windows as well as widgets; the widget check
// skips the delivery to the native window object.
bool CSplashWnd::eventFilter(QObject* watched, QEvent* event)
{
    // Any press in any window of the program closes the splash; the event goes on to its target.
    if (g_loopRunning && IsPress(event->type()) && watched->isWidgetType())
        RequestDestroy();
    return false;
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QSize size = PictureSize();
    PaintPicture(p, size);

    // The text boxes are measured in dialog base units of the application font.
    const QFontMetrics metrics(QApplication::font());
    const int bx = metrics.averageCharWidth();
    const int by = metrics.height();
    QFont bold(QStringLiteral("Helvetica"));
    bold.setPixelSize(std::max(1, int(by * 9 * 0.125)));
    bold.setBold(true);
    QFont normal(QStringLiteral("Helvetica"));
    const int g = std::max(1, int(by * 7.5 * 0.125));
    normal.setPixelSize(g);

    const int left = int(bx * 6 * 0.25);
    const int right = size.width() - left;
    const int margin = int(by * 6 * 0.125);
    const int gap = int(by * 0.8 * 0.125);
    const int legalBottom = size.height() - margin - g - gap;
    const QRect legal(left, legalBottom - g, right - left, g);
    const QRect version(left, legal.top() - gap - g, right - left, g);

    const ProgramVersion program = ProgramVersion::OfProgram();
    p.setPen(QColor(255, 255, 255));
    p.setFont(bold);
    // The bold font is taller than its box (18 against 15 pixels at by 16); bottom alignment
    // without clipping lets it extend upwards.
    p.drawText(version, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine | Qt::TextDontClip, program.VersionLine());
    p.setFont(normal);
    p.drawText(legal, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine | Qt::TextDontClip, program.legalCopyright);
}

void ShowSplash(bool /*startup*/, QWidget* parent)
{
    if (g_splash)
        return;
    g_splash = new CSplashWnd(parent);
    g_splash->show();
    g_splash->raise();
    // Painted before the settings load, which keeps the loop away for a while.
    g_splash->repaint();
    // Key and mouse input stays queued for a later round of event processing.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Clears the mark an earlier splash may have left, which would end this one as soon as its
    // loop starts.
    g_timerFired = false;
    g_loopRunning = false;
}

void SplashMainWindowReady()
{
    if (g_splash)
        g_splash->m_timer.start(g_delayMs);
}

void RunSplashLoop()
{
    if (!g_splash)
        return;
    if (g_timerFired) {
        delete g_splash;
        return;
    }
    g_loopRunning = true;
    qApp->installEventFilter(g_splash);
    // processEvents, unlike a nested exec, is not ended by a request to quit.
    while (g_splash && !g_splash->m_destroyRequested)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    g_loopRunning = false;
    // The window may already have been deleted while events ran; g_splash is then null and this
    // does nothing.
    delete g_splash;
}

void DestroySplash()
{
    delete g_splash;
}
