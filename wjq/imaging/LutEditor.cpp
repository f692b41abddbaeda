/*
 * Keeps a table and, for each channel, a chain of control points, and turns mouse actions into
 * changes of the chain. ShowLut derives the chains from the table through PointsOf; after that the
 * flow runs the other way, from a changed chain through Commit into the table's bytes. ToWidget
 * and ToLevels translate between levels and pixels for both painting and mouse handling. m_channel
 * selects the chain being edited and m_dragging is an index into that chain, so it has to be reset
 * when the chain is replaced or loses a point.
 */
#include "imaging/LutEditor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kMaxLevel = 255;
constexpr int kMargin = 6;
// A chain read back within this of every sample rounds to the sample itself.
constexpr double kTolerance = 0.49;

// Spreads the entries evenly over 0 to 255. With 256 entries the level equals the entry; with
// 65536 entries, entry 257 lies at 257 * 255 / 65535 = 1.
double EntryLevel(int entry, int entries)
{
    return entries > 1 ? entry * double(kMaxLevel) / (entries - 1) : 0.0;
}

// The chain's output at input level x (the chain covers 0 to 255).
double ReadChain(const QVector<QPoint>& points, double x)
{
    if (points.isEmpty())
        return x;
    if (x <= points.front().x())
        return points.front().y();
    for (int i = 1; i < points.size(); ++i) {
        const QPoint& a = points[i - 1];
        const QPoint& b = points[i];
        // Input levels increase strictly along a chain, so the divisor is never zero. Between (0,
        // 0) and (100, 50), x = 30 gives 0 + 30 * 50 / 100 = 15.
        if (x <= b.x())
            return a.y() + (x - a.x()) * (b.y() - a.y()) / double(b.x() - a.x());
    }
    return points.back().y();
}

BYTE ToByte(double level)
{
    // Halves round up, so 127.5 becomes 128; the clamp keeps the cast to a byte from wrapping.
    return static_cast<BYTE>(std::clamp(static_cast<int>(std::floor(level + 0.5)), 0, kMaxLevel));
}

// Keeps, between samples first and last (both kept), the samples that the straight line between
// them misses by more than the tolerance, recursively.
void Simplify(const QVector<QPointF>& samples, int first, int last, QVector<bool>& keep)
{
    if (last - first < 2)
        return;
    const QPointF& a = samples[first];
    const QPointF& b = samples[last];
    int worst = -1;
    double worstError = kTolerance;
    for (int i = first + 1; i < last; ++i) {
        const double line = a.y() + (samples[i].x() - a.x()) * (b.y() - a.y()) / (b.x() - a.x());
        const double error = std::abs(line - samples[i].y());
        if (error > worstError) {
            worstError = error;
            worst = i;
        }
    }
    if (worst < 0)
        return;
    // For outputs 0, 5, 10, 20 at inputs 0 to 3, the line from 0 to 20 misses the 10 by 3.33, the
    // largest error, so that sample is kept. The 5 then lies exactly on the line from 0 to 10 and
    // is dropped.
    keep[worst] = true;
    Simplify(samples, first, worst, keep);
    Simplify(samples, worst, last, keep);
}

// The fewest points whose chain reads back the channel's entries (exactly for 256 entries).
QVector<QPoint> PointsOf(const LutTable& table, int channel)
{
    QVector<QPointF> samples;
    samples.reserve(table.entries);
    for (int e = 0; e < table.entries; ++e)
        samples.push_back(QPointF(EntryLevel(e, table.entries), table.At(e, channel)));
    QVector<bool> keep(samples.size(), false);
    // Both ends are kept so that the chain spans the whole range. front and back need at least one
    // sample; a table accepted by Lut has two or more.
    keep.front() = keep.back() = true;
    Simplify(samples, 0, samples.size() - 1, keep);
    QVector<QPoint> points;
    for (int i = 0; i < samples.size(); ++i) {
        if (!keep[i])
            continue;
        const QPoint point(static_cast<int>(std::lround(samples[i].x())), static_cast<int>(samples[i].y()));
        // Tables of more than 256 entries may round two samples onto one level.
        if (points.isEmpty() || point.x() > points.back().x())
            points.push_back(point);
    }
    // Pins the chain's ends to 0 and 255, which the mouse handling takes for granted. A lone point
    // is extended to a flat line.
    points.front().setX(0);
    if (points.size() < 2)
        points.push_back(QPoint(kMaxLevel, points.front().y()));
    points.back().setX(kMaxLevel);
    return points;
}

// Chosen by name and not by index, because red is channel 1 of a four-channel table but channel 0
// of a three-channel one. Other names are drawn in black.
QColor ChannelColour(const QString& name)
{
    if (name == QLatin1String("Red"))
        return QColor(200, 0, 0);
    if (name == QLatin1String("Green"))
        return QColor(0, 150, 0);
    if (name == QLatin1String("Blue"))
        return QColor(0, 0, 220);
    return QColor(0, 0, 0);
}
} // namespace

Guid LutEditor::ClassId()
{
    return Guid(0x12B65E20, 0x171C, 0x11D3, {0xBD, 0x0F, 0x00, 0x80, 0xC8, 0xE4, 0xAF, 0xC3});
}

LutEditor::LutEditor(QWidget* parent) : QWidget(parent)
{
    // The mouse handlers index m_points by m_channel without a check, so there must be a chain
    // before any table is shown.
    const Lut identity;
    m_table = identity.Table();
    for (int c = 0; c < m_table.channels; ++c)
        m_points.push_back(PointsOf(m_table, c));
    // Move events then arrive only while a button is held, which is all that dragging needs.
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
}

HRESULT LutEditor::ShowLut(const std::shared_ptr<Lut>& lut)
{
    if (!lut)
        return E_POINTER;
    m_mode = lut->Mode();
    m_table = lut->Table();
    m_points.clear();
    // The chains are derived from the table without writing it back, so a channel's bytes stay as
    // given until Commit runs for it.
    for (int c = 0; c < m_table.channels; ++c)
        m_points.push_back(PointsOf(m_table, c));
    // The new table may have fewer channels or points than the last one, so the old indices could
    // be out of range.
    m_channel = 0;
    m_dragging = -1;
    update();
    return S_OK;
}

HRESULT LutEditor::GetEditedLut(std::shared_ptr<Lut>& lut) const
{
    auto edited = std::make_shared<Lut>();
    HRESULT hr = edited->SetMode(m_mode);
    if (SUCCEEDED(hr))
        hr = edited->SetTable(m_table);
    if (FAILED(hr))
        return hr;
    // Assigned only when both setters accepted the data; on failure the caller's pointer is
    // unchanged.
    lut = std::move(edited);
    return S_OK;
}

void LutEditor::SetChannel(int channel)
{
    if (channel < 0 || channel >= ChannelCount() || channel == m_channel)
        return;
    m_channel = channel;
    // The index belongs to the previous channel's chain and would name an unrelated point in the
    // new one.
    m_dragging = -1;
    update();
}

QString LutEditor::ChannelName(int channel) const
{
    static const char* const kFour[] = {"Master", "Red", "Green", "Blue"};
    static const char* const kThree[] = {"Red", "Green", "Blue"};
    if (channel < 0 || channel >= ChannelCount())
        return QString();
    if (ChannelCount() == 4)
        return QLatin1String(kFour[channel]);
    if (ChannelCount() == 3)
        return QLatin1String(kThree[channel]);
    return QStringLiteral("RGB");
}

QVector<QPoint> LutEditor::Points(int channel) const
{
    return channel >= 0 && channel < m_points.size() ? m_points[channel] : QVector<QPoint>();
}

bool LutEditor::SetPoints(int channel, const QVector<QPoint>& points)
{
    if (channel < 0 || channel >= m_points.size() || points.size() < 2 || points.front().x() != 0 ||
        points.back().x() != kMaxLevel)
        return false;
    // The whole chain is checked before it is stored. Two points with the same input level would
    // make ReadChain divide by zero.
    for (int i = 0; i < points.size(); ++i) {
        if (points[i].y() < 0 || points[i].y() > kMaxLevel || (i > 0 && points[i].x() <= points[i - 1].x()))
            return false;
    }
    m_points[channel] = points;
    m_dragging = -1;
    Commit(channel);
    return true;
}

// Recomputes every entry of one channel from its chain and leaves the other channels' bytes alone.
// The signal reaches directly connected slots before this returns, so callers bring m_points and
// m_dragging up to date first.
void LutEditor::Commit(int channel)
{
    const QVector<QPoint>& points = m_points[channel];
    // Channels follow one another in the bytes: with 256 entries, channel 2 starts at byte 512.
    char* bytes = m_table.bytes.data() + static_cast<qsizetype>(channel) * m_table.entries;
    for (int e = 0; e < m_table.entries; ++e)
        bytes[e] = static_cast<char>(ToByte(ReadChain(points, EntryLevel(e, m_table.entries))));
    update();
    Q_EMIT changed();
}

int LutEditor::StripHeight() const
{
    return fontMetrics().height() + 6;
}

QRect LutEditor::ChannelRect(int channel) const
{
    // The lower limit of 1 prevents a division by zero. A widget 280 pixels wide with four
    // channels gives (280 - 12) / 4 = 67 pixels each, so channel 1 starts at 6 + 67 = 73.
    const int count = std::max(1, ChannelCount());
    const int width = (this->width() - 2 * kMargin) / count;
    return QRect(kMargin + channel * width, 2, width, StripHeight() - 2);
}

QRect LutEditor::PlotRect() const
{
    const int top = StripHeight() + 4;
    // A side of at least 2 keeps the divisors in ToLevels, width - 1 and height - 1, above zero
    // even in a tiny widget.
    return QRect(kMargin, top, std::max(2, width() - 2 * kMargin), std::max(2, height() - top - kMargin));
}

QPoint LutEditor::ToWidget(const QPoint& levels) const
{
    const QRect plot = PlotRect();
    // Level 255 must fall on the last pixel, hence width - 1: with left 6 and width 268 it lands
    // on 6 + 267 = 273. The y axis is measured from the bottom because widget coordinates grow
    // downwards while output levels grow upwards.
    const double x = plot.left() + levels.x() * (plot.width() - 1) / double(kMaxLevel);
    const double y = plot.bottom() - levels.y() * (plot.height() - 1) / double(kMaxLevel);
    return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

QPoint LutEditor::ToLevels(const QPoint& position) const
{
    const QRect plot = PlotRect();
    // In a plot narrower than 256 pixels one pixel spans more than one level, so some levels
    // cannot be reached with the mouse. Positions outside the plot are clamped, so a drag may
    // leave it.
    const double x = (position.x() - plot.left()) * double(kMaxLevel) / (plot.width() - 1);
    const double y = (plot.bottom() - position.y()) * double(kMaxLevel) / (plot.height() - 1);
    return QPoint(std::clamp(static_cast<int>(std::lround(x)), 0, kMaxLevel),
                  std::clamp(static_cast<int>(std::lround(y)), 0, kMaxLevel));
}

QSize LutEditor::sizeHint() const
{
    return QSize(280, 280 + StripHeight());
}

QSize LutEditor::minimumSizeHint() const
{
    return QSize(140, 140 + StripHeight());
}

int LutEditor::PointNear(const QPoint& position) const
{
    int best = -1;
    // Squared distances are compared, and the extra 1 lets a point exactly GrabDistance away
    // count: 36 < 37. Of two equally near points the earlier one wins.
    int bestDistance = GrabDistance * GrabDistance + 1;
    const QVector<QPoint>& points = m_points[m_channel];
    for (int i = 0; i < points.size(); ++i) {
        const QPoint d = ToWidget(points[i]) - position;
        const int distance = d.x() * d.x() + d.y() * d.y();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

void LutEditor::MovePoint(int index, const QPoint& levels)
{
    QVector<QPoint>& points = m_points[m_channel];
    if (index < 0 || index >= points.size())
        return;
    int x = levels.x();
    if (index == 0)
        x = 0;
    else if (index == points.size() - 1)
        x = kMaxLevel;
    else
        x = std::clamp(x, points[index - 1].x() + 1, points[index + 1].x() - 1);
    const QPoint moved(x, std::clamp(levels.y(), 0, kMaxLevel));
    // A move that ends on the same levels sends no changed signal.
    if (moved == points[index])
        return;
    points[index] = moved;
    Commit(m_channel);
}

void LutEditor::RemovePoint(int index)
{
    QVector<QPoint>& points = m_points[m_channel];
    // Covers the end points and also -1, so the result of PointNear can be passed on unchecked.
    if (index <= 0 || index >= points.size() - 1)
        return;
    points.remove(index);
    m_dragging = -1;
    Commit(m_channel);
}

void LutEditor::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint position = event->pos();
    // In the strip any mouse button picks a channel, and a press there never reaches the curve.
    if (position.y() < StripHeight()) {
        for (int c = 0; c < ChannelCount(); ++c)
            if (ChannelRect(c).contains(position))
                SetChannel(c);
        return;
    }
    const int near = PointNear(position);
    if (event->button() == Qt::RightButton) {
        RemovePoint(near);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // Taking a point does not move it yet; it follows the mouse from the next move event.
    if (near >= 0) {
        m_dragging = near;
        return;
    }
    // The plot is widened by the grab distance, so a press just outside it still counts and
    // ToLevels puts it on the edge.
    if (!PlotRect().adjusted(-GrabDistance, -GrabDistance, GrabDistance, GrabDistance).contains(position))
        return;
    const QPoint levels = ToLevels(position);
    QVector<QPoint>& points = m_points[m_channel];
    // Finds the first point at or to the right of the press. In a chain at 0, 100 and 255 a press
    // at 120 gives index 2, so the new point goes in before the last. Levels 0 and 255 meet an end
    // point and take the branch below, so an insertion always falls between the ends.
    int at = 0;
    while (at < points.size() && points[at].x() < levels.x())
        ++at;
    if (at < points.size() && points[at].x() == levels.x()) {
        // A press straight above or below a point takes that point.
        m_dragging = at;
        MovePoint(at, levels);
        return;
    }
    points.insert(at, levels);
    m_dragging = at;
    Commit(m_channel);
}

void LutEditor::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // Testing the button as well keeps a leftover index from moving a point when the release was
    // not seen here.
    if (m_dragging >= 0 && (event->buttons() & Qt::LeftButton))
        MovePoint(m_dragging, ToLevels(event->pos()));
}

void LutEditor::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        m_dragging = -1;
}

void LutEditor::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    // Qt delivers an ordinary press before the double click. On an empty spot that press has added
    // a point, which is then the one found and removed here.
    if (event->button() == Qt::LeftButton && event->pos().y() >= StripHeight())
        RemovePoint(PointNear(event->pos()));
}

void LutEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool enabled = isEnabled();
    // Colours are taken from the palette group that matches the enabled state, so a disabled
    // editor looks greyed like other widgets.
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    painter.fillRect(rect(), palette().color(group, QPalette::Window));

    for (int c = 0; c < ChannelCount(); ++c) {
        const QRect area = ChannelRect(c);
        if (c == m_channel) {
            painter.fillRect(area, palette().color(group, QPalette::Highlight));
            painter.setPen(palette().color(group, QPalette::HighlightedText));
        } else {
            painter.setPen(palette().color(group, QPalette::WindowText));
        }
        painter.drawText(area, Qt::AlignCenter, ChannelName(c));
    }

    const QRect plot = PlotRect();
    painter.fillRect(plot, palette().color(group, QPalette::Base));
    painter.setPen(QPen(palette().color(group, QPalette::Mid), 0, Qt::DotLine));
    for (int quarter = 1; quarter < 4; ++quarter) {
        // Integer division puts the grid lines at levels 63, 127 and 191.
        const int level = quarter * kMaxLevel / 4;
        painter.drawLine(ToWidget(QPoint(level, 0)), ToWidget(QPoint(level, kMaxLevel)));
        painter.drawLine(ToWidget(QPoint(0, level)), ToWidget(QPoint(kMaxLevel, level)));
    }
    // The diagonal is the identity curve, a reference for judging the edited one.
    painter.drawLine(ToWidget(QPoint(0, 0)), ToWidget(QPoint(kMaxLevel, kMaxLevel)));
    painter.setPen(palette().color(group, QPalette::Dark));
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, so it is
    // shrunk to keep the frame inside the plot.
    painter.drawRect(plot.adjusted(0, 0, -1, -1));

    if (m_points.isEmpty())
        return;
    const QVector<QPoint>& points = m_points[m_channel];
    const QColor colour = enabled ? ChannelColour(ChannelName(m_channel)) : palette().color(group, QPalette::Text);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.moveTo(ToWidget(points.front()));
    for (int i = 1; i < points.size(); ++i)
        path.lineTo(ToWidget(points[i]));
    painter.setPen(QPen(colour, 1.5));
    painter.drawPath(path);
    // Without handles a disabled editor shows the curve but offers nothing to take hold of.
    if (!enabled)
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < points.size(); ++i) {
        const QPoint centre = ToWidget(points[i]);
        // Two pixels on either side of the centre make a 5 by 5 square; the point being dragged is
        // filled with the curve's colour.
        const QRect handle(centre.x() - 2, centre.y() - 2, 5, 5);
        painter.fillRect(handle, i == m_dragging ? colour : palette().color(group, QPalette::Base));
        painter.setPen(colour);
        painter.drawRect(handle.adjusted(0, 0, -1, -1));
    }
}
