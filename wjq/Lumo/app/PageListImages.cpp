/*
 * Paints the 18 list pictures in code and maps item states to their cell numbers. PageImage and
 * BatchImage turn a state into an index, and Icon returns the picture for it from a list painted
 * once. A cell's remainder by six picks its mark, and its group of six picks what lies beneath:
 * one sheet, a stack, or a stack on yellow. The order of kMarks and the numbers in the two
 * switches must therefore change together.
 */
#include "Lumo/app/PageListImages.h"

#include "Lumo/jobs/ItemState.h"

#include <QPainter>
#include <QPixmap>
#include <QVector>

namespace
{
// The marks drawn on a sheet, by cell within a group of six.
enum class Mark
{
    None,      // queued
    Pause,     // held
    Check,     // printed
    Arrow,     // printing
    Cross,     // error
    GreyCheck, // printed, no reprint information
};
constexpr Mark kMarks[6] = {Mark::None, Mark::Pause, Mark::Check, Mark::Arrow, Mark::Cross, Mark::GreyCheck};

void DrawSheet(QPainter& p, const QRect& r, const QColor& paper)
{
    p.setPen(QColor(80, 80, 80));
    p.setBrush(paper);
    // A one-pixel outline makes the drawn shape one pixel wider and taller than r. The front sheet
    // of a stack, 11 by 12 at (4, 2), thus reaches column 15 and row 14, the last ones of the
    // cell.
    p.drawRect(r);
}

void DrawMark(QPainter& p, Mark mark)
{
    p.setBrush(Qt::NoBrush);
    switch (mark) {
    case Mark::None:
        break;
    case Mark::Pause:
        p.fillRect(QRect(7, 6, 2, 6), QColor(200, 140, 0));
        p.fillRect(QRect(11, 6, 2, 6), QColor(200, 140, 0));
        break;
    case Mark::Check:
    case Mark::GreyCheck:
        // Both checks share one shape and differ in pen colour alone.
        p.setPen(QPen(mark == Mark::Check ? QColor(0, 140, 0) : QColor(140, 140, 140), 2));
        p.drawPolyline(QVector<QPoint>{{6, 9}, {9, 12}, {14, 5}});
        break;
    case Mark::Arrow:
        // No outline, so the arrow is not widened by the grey pen that DrawSheet left set.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 90, 200));
        p.drawPolygon(QVector<QPoint>{{6, 5}, {13, 9}, {6, 13}});
        break;
    case Mark::Cross:
        p.setPen(QPen(QColor(210, 0, 0), 2));
        p.drawLine(6, 5, 13, 12);
        p.drawLine(13, 5, 6, 12);
        break;
    }
}

QPixmap Cell(int index)
{
    QPixmap pixmap(16, 15);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // Cell 15 gives 15 % 6 = 3, the arrow, and being 12 or more it also gets the yellow ground.
    const Mark mark = kMarks[index % 6];
    const QColor paper = mark == Mark::GreyCheck ? QColor(225, 225, 225) : QColor(255, 255, 255);
    if (index < 6) {
        DrawSheet(p, QRect(3, 1, 11, 13), paper);
    } else {
        // A batch is a stack of sheets; the current batch's stack stands on a yellow ground.
        if (index >= 12)
            p.fillRect(QRect(0, 0, 16, 15), QColor(255, 220, 60));
        // Painting order matters: ground first, then the back sheet, the front sheet and last the
        // mark, each covering what came before.
        DrawSheet(p, QRect(1, 0, 11, 12), paper);
        DrawSheet(p, QRect(4, 2, 11, 12), paper);
    }
    DrawMark(p, mark);
    return pixmap;
}
} // namespace

namespace PageListImages
{
int PageImage(std::int32_t state)
{
    // Printing gives 3 and printed 2, following the cells and not the order of the cases.
    switch (state) {
    case ItemQueued: return 0;
    case ItemHeld: return 1;
    case ItemPrinting: return 3;
    case ItemPrinted: return 2;
    case ItemError: return 4;
    case ItemPrintedNoReprint: return 5;
    default: return 0;
    }
}

int BatchImage(std::int32_t state, bool current)
{
    int index = 6;
    switch (state) {
    case ItemQueued: index = 6; break;
    case ItemHeld: index = 7; break;
    case ItemPrinting: index = 9; break;
    case ItemPrinted: index = 8; break;
    case ItemError: index = 10; break;
    case ItemPrintedNoReprint: index = 11; break;
    default: index = 6; break;
    }
    // A current batch in error gives 10 + 6 = 16.
    return current ? index + 6 : index;
}

QIcon Icon(int index)
{
    // Made on the first call, not during static initialisation, because a QPixmap needs the Qt
    // application object to exist. Later calls share the same icons.
    static const QVector<QIcon> icons = [] {
        QVector<QIcon> made;
        for (int i = 0; i < kCount; ++i)
            made.append(QIcon(Cell(i)));
        return made;
    }();
    // An index outside the range gives a null icon instead of reading past the list.
    return index >= 0 && index < kCount ? icons.at(index) : QIcon();
}
} // namespace PageListImages
