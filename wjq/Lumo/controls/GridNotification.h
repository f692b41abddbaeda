#pragma once
// What the grid reports to its owner (GVN_* codes), as the grid's gridNotify signal carries it.
// Positions that do not apply are -1.

#include "platform/WinTypes.h"

class QPainter;
class QWidget;

struct GridNotification
{
    QWidget* window = nullptr; // the grid
    int id = 0;                // the grid's control id
    int code = 0;
    int row = -1;
    int column = -1;
    int row2 = -1;
    int column2 = -1;
};
