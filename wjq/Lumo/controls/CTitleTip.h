#pragma once
// The small borderless popup that shows a cell's whole text over a cell too narrow for it, on
// the tooltip background, until the pointer leaves the cell or a key or button is pressed; the
// key or the click then goes on to the window beneath as if the tip had not been there.

#include "platform/FontSpec.h"
#include "platform/WinTypes.h"

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QWidget>

class CTitleTip : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* ClassName = "ZTitleTip";

    CTitleTip();
    ~CTitleTip() override;

    // Makes the tip for parent (the grid): a frameless window that stays on top, shows without
    // taking the activation, and has no parent window of its own. Returns true.
    virtual bool Create(QWidget* parent);

    // Shows text (with a blank on either side) over textRect when it does not fit there: at
    // (left + offset, top), as high as textRect. The rectangles are in the parent's client
    // coordinates; without hoverRect the text rectangle is where the pointer may move; without
    // font the parent's font is used. While the tip is up, only the hover rectangle changes.
    void ShowTip(const QRect& textRect, const CString& text, int offset, const QRect* hoverRect, const LOGFONT* font);
    // Releases the pointer and hides the tip.
    void HideTip();

    // The hover rectangle in screen coordinates.
    QRect HoverRect() const { return m_hoverRect; }
    CString Text() const { return m_text; }

protected:
    // What the grid passes through it while the tip is up: keys hide the tip and go to the
    // parent, presses hide it and go to the window under the pointer. True when consumed.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The widget under a screen point, the parent where that is the tip itself.
    QWidget* TargetAt(const QPoint& global) const;
    void Forward(QWidget* target, QEvent::Type type, const QMouseEvent& event);
    void OnFocusChanged(QWidget* old, QWidget* now);

    QPointer<QWidget> m_parent;
    QRect m_hoverRect;
    CString m_text;
    QFont m_font;
    bool m_created = false;
    QPointer<QWidget> m_pressTarget; // the window that got a press through the tip, for its release
};
