#pragma once
// The splash window, which is also the about window: the product's picture with the version line
// and the legal line written over it. At most one exists at a time.
//
// At start-up: ShowSplash(true, nullptr) before the settings load; the main window, once it has
// been created, calls SplashMainWindowReady() and then RunSplashLoop(), which returns when the
// splash has gone: 3 seconds later or at the first key or mouse-button press, whichever comes
// first. As the about window: ShowSplash(false, mainWindow) and RunSplashLoop(), which returns at
// the first key or mouse-button press. The press that closes the splash still reaches the window
// it was meant for.

#include <QTimer>
#include <QWidget>

class CSplashWnd : public QWidget
{
    Q_OBJECT

public:
    // The size of the picture, in pixels.
    static QSize PictureSize();

    // The one splash window, or null.
    static CSplashWnd* Current();

    // The time the splash stays after the main window is ready; tests shorten it.
    static void SetDelayForTesting(int milliseconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend void ShowSplash(bool startup, QWidget* parent);
    friend void SplashMainWindowReady();
    friend void RunSplashLoop();
    friend void DestroySplash();

    explicit CSplashWnd(QWidget* parent);
    ~CSplashWnd() override;

    void OnTimer();
    // Hides the window and marks it for deletion by the loop that runs it.
    void RequestDestroy();

    QTimer m_timer;
    bool m_destroyRequested = false;
};

// Shows the splash window unless one exists. startup tells the start-up form from the about form
// (the same window; only the caller's use differs).
void ShowSplash(bool startup, QWidget* parent);
// The main window has been created: the splash goes 3 seconds from now (or when its loop sees a key
// or mouse-button press before that).
void SplashMainWindowReady();
// Runs the thread's events until the splash window has gone; returns at once when there is none.
// A request to quit the application that arrives meanwhile does not end this loop.
void RunSplashLoop();
// Destroys the splash window when there is one (not from inside its own loop).
void DestroySplash();
