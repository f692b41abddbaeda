/*
 * Checks that a label too narrow for its path shows a shortened form with an ellipsis while text()
 * still returns the whole path, and that widening it brings the full path back.
 */
#include "Lumo/controls/ElidedLabel.h"

#include <gtest/gtest.h>

namespace
{

TEST(ElidedLabel, ShowsWhatFitsAndKeepsTheWholeText)
{
    const QString path = QStringLiteral("/usr/share/color/icc/some/deep/folder/of/profiles/Printer-Glossy.icc");
    const struct
    {
        ElidedLabel::Mode mode;
        bool keepsStart, keepsEnd;
    } cases[] = {
        {ElidedLabel::EndEllipsis, true, false},
        {ElidedLabel::PathEllipsis, true, true},
    };
    for (const auto& c : cases)
    {
        ElidedLabel label(c.mode);
        label.setText(path);
        // Half the width measured in the label's own font forces shortening whatever font the
        // machine supplies.
        label.resize(label.fontMetrics().horizontalAdvance(path) / 2, 20);
        const QString shown = label.ShownText();
        EXPECT_EQ(label.text(), path);
        EXPECT_LT(shown.size(), path.size()) << int(c.mode);
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        // Both modes keep the start; only PathEllipsis also keeps the file name's end.
        EXPECT_EQ(shown.startsWith(QStringLiteral("/usr")), c.keepsStart) << shown.toStdString();
        EXPECT_EQ(shown.endsWith(QStringLiteral("Glossy.icc")), c.keepsEnd) << shown.toStdString();

        // Wide enough, it shows everything.
        label.resize(label.fontMetrics().horizontalAdvance(path) + 20, 20);
        EXPECT_EQ(label.ShownText(), path);
    }
}

} // namespace
