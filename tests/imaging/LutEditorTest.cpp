#include "imaging/LutEditor.h"

#include "support/QtPrinters.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace
{

// A 256-entry table whose entry e of channel c is value(c, e).
std::shared_ptr<Lut> TableLut(int channels, const std::function<int(int, int)>& value, LONG mode = Lut::PrintMode)
{
    LutTable table;
    table.entries = 256;
    table.channels = channels;
    table.bytes.resize(256 * channels);
    for (int c = 0; c < channels; ++c)
        for (int e = 0; e < 256; ++e)
            table.bytes[c * 256 + e] = static_cast<char>(value(c, e));
    auto lut = std::make_shared<Lut>();
    EXPECT_EQ(lut->SetTable(table), S_OK);
    EXPECT_EQ(lut->SetMode(mode), S_OK);
    return lut;
}

// An editor in a shown window, big enough that one level is about one pixel.
struct Editor
{
    Editor()
    {
        editor.resize(280, 300);
        editor.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    void Press(const QPoint& levels, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(&editor, button, Qt::NoModifier, editor.ToWidget(levels));
    }
    // Moves with the left button held, as the window system reports a drag.
    void DragTo(const QPoint& levels)
    {
        const QPoint pos = editor.ToWidget(levels);
        QMouseEvent move(QEvent::MouseMove, pos, editor.mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&editor, &move);
    }
    void Release(const QPoint& levels) { QTest::mouseRelease(&editor, Qt::LeftButton, Qt::NoModifier, editor.ToWidget(levels)); }
    void Drag(const QPoint& from, const QPoint& to)
    {
        Press(from);
        DragTo(to);
        Release(to);
    }
    int At(int entry, int channel) const { return editor.Table().At(entry, channel); }

    LutEditor editor;
};

TEST(LutEditor, AShownTableBecomesTheFewestPointsThatReadItBackExactly)
{
    std::mt19937 random(7);
    std::vector<int> noise(256);
    for (int& value : noise)
        value = static_cast<int>(random() % 256);
    const struct
    {
        const char* name;
        std::function<int(int, int)> value;
        int points; // of channel 0; 0: not checked
    } cases[] = {
        {"identity", [](int, int e) { return e; }, 2},
        {"inverted", [](int, int e) { return 255 - e; }, 2},
        {"two straight pieces", [](int, int e) { return e < 128 ? 0 : (e - 128) * 2; }, 3},
        {"a gamma curve", [](int, int e) { return static_cast<int>(std::lround(255 * std::pow(e / 255.0, 0.45))); }, 0},
        {"noise", [&noise](int c, int e) { return noise[(e + 31 * c) % 256]; }, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        LutEditor editor;
        const std::shared_ptr<Lut> shown = TableLut(4, test.value);
        ASSERT_EQ(editor.ShowLut(shown), S_OK);
        if (test.points)
            EXPECT_EQ(editor.Points(0).size(), test.points);
        // Setting the points that the editor derived writes the same table again.
        for (int c = 0; c < 4; ++c)
            ASSERT_TRUE(editor.SetPoints(c, editor.Points(c)));
        EXPECT_EQ(editor.Table().bytes, shown->Table().bytes);
    }
}

TEST(LutEditor, HandsBackANewObjectAndNeverChangesTheOneShown)
{
    Editor e;
    const std::shared_ptr<Lut> shown = TableLut(3, [](int c, int v) { return c == 1 ? 255 - v : v; });
    const QByteArray before = shown->Table().bytes;
    ASSERT_EQ(e.editor.ShowLut(shown), S_OK);
    EXPECT_EQ(e.editor.ChannelCount(), 3);
    EXPECT_EQ(e.editor.ChannelName(0), QStringLiteral("Red"));
    e.Drag({0, 0}, {0, 100});

    std::shared_ptr<Lut> edited;
    ASSERT_EQ(e.editor.GetEditedLut(edited), S_OK);
    ASSERT_TRUE(edited);
    EXPECT_NE(edited, shown);
    EXPECT_EQ(edited->Mode(), Lut::PrintMode);
    EXPECT_EQ(edited->Table().At(0, 0), 100);
    EXPECT_EQ(shown->Table().bytes, before);
    EXPECT_EQ(e.editor.ShowLut(nullptr), E_POINTER);
}

TEST(LutEditor, TheMouseShapesTheCurrentChannelOnly)
{
    Editor e;
    ASSERT_EQ(e.editor.ShowLut(TableLut(4, [](int, int v) { return v; })), S_OK);
    int changes = 0;
    QObject::connect(&e.editor, &LutEditor::changed, [&changes] { ++changes; });

    // A press on the line adds a point there; dragging it lifts the middle of the master curve.
    e.Drag({128, 128}, {128, 192});
    EXPECT_EQ(e.editor.Points(0), (QVector<QPoint>{{0, 0}, {128, 192}, {255, 255}}));
    EXPECT_EQ(e.At(128, 0), 192);
    EXPECT_EQ(e.At(64, 0), 96);
    EXPECT_GT(changes, 0);

    // A point is dragged no further than its neighbours; an end point only up and down.
    e.Drag({128, 192}, {255, 10});
    EXPECT_EQ(e.editor.Points(0)[1], QPoint(254, 10));
    e.Drag({255, 255}, {200, 230});
    EXPECT_EQ(e.editor.Points(0).back(), QPoint(255, 230));

    // The right button removes an inner point, never an end point.
    e.Press({0, 0}, Qt::RightButton);
    EXPECT_EQ(e.editor.Points(0).size(), 3);
    e.Press({254, 10}, Qt::RightButton);
    EXPECT_EQ(e.editor.Points(0), (QVector<QPoint>{{0, 0}, {255, 230}}));

    // The channel names pick the channel; the others keep their identity curves.
    QTest::mouseClick(&e.editor, Qt::LeftButton, Qt::NoModifier, e.editor.ChannelRect(3).center());
    EXPECT_EQ(e.editor.Channel(), 3);
    e.Drag({0, 0}, {0, 40});
    for (int entry : {0, 100, 255}) {
        EXPECT_EQ(e.At(entry, 1), entry);
        EXPECT_EQ(e.At(entry, 2), entry);
    }
    EXPECT_EQ(e.At(0, 3), 40);
    EXPECT_EQ(e.At(255, 0), 230);
}

TEST(LutEditor, RefusesPointsThatDoNotSpanTheLevels)
{
    LutEditor editor;
    const QByteArray before = editor.Table().bytes;
    const QVector<QPoint> bad[] = {
        {{0, 0}},
        {{1, 0}, {255, 255}},
        {{0, 0}, {254, 255}},
        {{0, 0}, {100, 10}, {100, 20}, {255, 255}},
        {{0, 0}, {128, 256}, {255, 255}},
        {{0, -1}, {255, 255}},
    };
    for (const QVector<QPoint>& points : bad)
        EXPECT_FALSE(editor.SetPoints(0, points));
    EXPECT_FALSE(editor.SetPoints(4, {{0, 0}, {255, 255}}));
    EXPECT_EQ(editor.Table().bytes, before);
}

} // namespace
