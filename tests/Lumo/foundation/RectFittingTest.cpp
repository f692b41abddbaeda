#include "Lumo/foundation/RectFitting.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(RectFitting, FitFillAndScale)
{
    EXPECT_EQ(FitCentered(QRect(0, 0, 100, 100), 200, 100), QRect(0, 25, 100, 50));
    EXPECT_EQ(FillCentered(QRect(0, 0, 100, 100), 200, 100), QRect(-50, 0, 200, 100));
    EXPECT_EQ(FitCentered(QRect(10, 20, 100, 100), 0, 100), QRect(10, 20, 100, 100));
    EXPECT_EQ(FillCentered(QRect(10, 20, 100, 100), 100, 0), QRect(10, 20, 100, 100));

    // An odd remainder puts the extra pixel before the picture, also when it overhangs.
    EXPECT_EQ(ScaleCentered(QRect(0, 0, 101, 101), 1.0f, 50, 50), QRect(26, 26, 50, 50));
    EXPECT_EQ(ScaleCentered(QRect(0, 0, 100, 100), 1.0f, 201, 201), QRect(-51, -51, 201, 201));
    // Sizes round to the nearest pixel, halves up.
    EXPECT_EQ(ScaleCentered(QRect(0, 0, 10, 10), 0.5f, 3, 5), QRect(4, 4, 2, 3));
    EXPECT_EQ(ScaleCentered(QRect(0, 0, 100, 100), 0.333f, 100, 100).size(), QSize(33, 33));
}
