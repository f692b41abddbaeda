#pragma once
// The curve editor: shows one look-up table and lets the operator reshape its curves with the
// mouse. Each channel's curve is a chain of control points (input level, output level, both 0 to
// 255) joined by straight lines; the table is the chain read at every entry.
//
// The editor works on its own copy: the object it is shown is never changed, and what it hands
// back is a new object, so a dialog that is cancelled leaves its tables as they were. A table
// that was not made here is shown as the fewest points whose chain reads back every entry
// exactly; a channel that the operator has not touched is handed back byte for byte.
//
// Mouse: the channel names along the top pick the channel; in the plot, a press near a point
// takes it and a press elsewhere adds a point there; dragging moves the taken point between its
// neighbours (the end points move only up and down); the right button or a double click removes
// a point that is not an end point.

#include "Ostra/Guid.h"
#include "imaging/Lut.h"
#include "imaging/LutTable.h"

#include <QPoint>
#include <QRect>
#include <QVector>
#include <QWidget>

#include <memory>

class LutEditor : public QWidget
{
    Q_OBJECT

public:
    // {12B65E20-171C-11D3-BD0F-0080C8E4AFC3}
    static Guid ClassId();
    // How near (pixels) a press must be to a point to take it.
    static constexpr int GrabDistance = 6;

    explicit LutEditor(QWidget* parent = nullptr);

    // Shows a copy of lut. E_POINTER for null; the editor keeps what it showed then.
    HRESULT ShowLut(const std::shared_ptr<Lut>& lut);
    // A new object holding the edited table, with the mode of the table shown (a general
    // identity table before anything was shown).
    HRESULT GetEditedLut(std::shared_ptr<Lut>& lut) const;

    int ChannelCount() const { return m_table.channels; }
    int Channel() const { return m_channel; }
    // Shows another channel; a number out of range is ignored.
    void SetChannel(int channel);
    // The channel's name as the editor shows it ("Master", "Red", ...).
    QString ChannelName(int channel) const;
    // The control points of a channel, in increasing input level.
    QVector<QPoint> Points(int channel) const;
    // Replaces a channel's points (as a drag would leave them): at least two, input levels
    // strictly increasing from 0 to 255, outputs 0 to 255; false (and nothing changed) otherwise.
    bool SetPoints(int channel, const QVector<QPoint>& points);
    const LutTable& Table() const { return m_table; }

    // Where a level pair lies in the widget, and the level pair under a widget position (clamped
    // to the plot).
    QPoint ToWidget(const QPoint& levels) const;
    QPoint ToLevels(const QPoint& position) const;
    // The area of the channel name (for picking it with the mouse).
    QRect ChannelRect(int channel) const;
    QRect PlotRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The operator changed a curve.
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The point of the current channel within GrabDistance of position, -1 for none.
    int PointNear(const QPoint& position) const;
    void MovePoint(int index, const QPoint& levels);
    void RemovePoint(int index);
    // Writes the current channel's chain into the table and reports the change.
    void Commit(int channel);
    int StripHeight() const;

    LONG m_mode = Lut::GeneralMode;
    LutTable m_table;
    QVector<QVector<QPoint>> m_points;
    int m_channel = 0;
    int m_dragging = -1;
};
