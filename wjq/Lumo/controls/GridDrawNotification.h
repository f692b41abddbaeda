#pragma once
// Sent when a button cell's text has been drawn, so that the owner can draw the button on the
// same painter within the rectangle.

#include <QRect>

class QPainter;
class QWidget;

struct GridDrawNotification
{
    QWidget* window = nullptr;
    int id = 0;
    int code = 0;
    int row = -1;
    int column = -1;
    QPainter* dc = nullptr;
    QRect rect;
};
