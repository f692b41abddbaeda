#pragma once
// Flicker-free painting: a control paints into an off-screen picture of the painted rectangle
// and copies it to the screen in one step. Callers draw with the target's own coordinates
// through Painter(), call Flush() once, and let the object go; nothing reaches the target
// without the flush. When no off-screen picture can be had (an empty rectangle, no memory),
// drawing goes straight to the target instead.

#include <QPainter>
#include <QPixmap>
#include <QRect>

#include <optional>

class CMemDC
{
public:
    // Off-screen drawing over rect, in target's logical coordinates, on a painter that is
    // active on the target (a widget's paint event, an image).
    CMemDC(QPainter& target, const QRect& rect);
    // The same on a paint device that has no painter yet; the object opens one for the copy.
    CMemDC(QPaintDevice* target, const QRect& rect);
    // Releases the off-screen picture without copying it.
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    // Where to draw: the off-screen picture, or the target itself.
    QPainter& Painter() { return *m_draw; }
    QPainter* operator->() { return m_draw; }
    bool IsOffscreen() const { return m_offscreen.has_value(); }
    // The rectangle given, in the target's logical coordinates.
    const QRect& Rect() const { return m_rect; }

    // Copies the picture to the same place on the target (pixels the caller did not draw leave the
    // target as it was); true also when drawing went to the target directly. False once the
    // target painter has ended.
    bool Flush();

private:
    void CreateOffscreen();
    void SetUpOffscreen();

    std::optional<QPainter> m_ownTarget;
    QPainter* m_target = nullptr;
    QRect m_rect;
    QRect m_deviceRect; // the rectangle in the target's device pixels
    QPixmap m_bitmap;
    std::optional<QPainter> m_offscreen;
    QPainter* m_draw = nullptr;
};
