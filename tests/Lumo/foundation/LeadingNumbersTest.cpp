/*
 * Feeds tables of text to parsers that skip leading white space, read the number at the start and
 * ignore the rest, giving 0 if there is none. A last test shows that parsing and formatting keep
 * the decimal point under a German default locale.
 */
#include "Lumo/foundation/LeadingNumbers.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <climits>
#include <cmath>

TEST(LeadingNumbers, Doubles)
{
    // An exponent counts if digits follow it, so "7e+" is 7. A comma ends the number: "8,5" is 8.
    const struct
    {
        const char* text;
        double value;
    } cases[] = {
        {"11", 11.0},     {"8.5", 8.5},       {"  8.5cm", 8.5}, {"-2.25", -2.25}, {"+3", 3.0},
        {".5", 0.5},      {"5.", 5.0},        {"1e3", 1000.0},  {"2E-1", 0.2},    {"7e", 7.0},
        {"7e+", 7.0},     {"abc", 0.0},       {"", 0.0},        {"-", 0.0},       {".", 0.0},
        {"8,5", 8.0},     {"1e-400", 0.0},    {"0.000e999", 0.0}, {"\t\n42x", 42.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ParseLeadingDouble(c.text), c.value) << c.text;

    // Overflow gives an infinity with the sign of the text. The 20 digits below are about 1e20,
    // and e300 lifts them to 1e320, beyond the double range.
    EXPECT_TRUE(std::isinf(ParseLeadingDouble("1e400")));
    EXPECT_GT(ParseLeadingDouble("1e400"), 0);
    EXPECT_LT(ParseLeadingDouble("-99999999999999999999e300"), 0);
    EXPECT_TRUE(std::isinf(ParseLeadingDouble("-99999999999999999999e300")));
}

TEST(LeadingNumbers, Integers)
{
    // Integers saturate at the limits instead of wrapping, and "8.9" stops at the point without
    // rounding.
    const struct
    {
        const char* text;
        int value;
    } cases[] = {
        {"216", 216},
        {" 279 mm", 279},
        {"-12", -12},
        {"+7", 7},
        {"8.9", 8},
        {"x1", 0},
        {"", 0},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
        {"-2147483648", INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseLeadingInt(c.text), c.value) << c.text;
}

TEST(LeadingNumbers, CLocaleWhateverTheUserRuns)
{
    // The default locale is shared by the whole process, so it is put back at the end.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatFixed(8.5, 1), "8.5");
    EXPECT_EQ(FormatFixed(10.98, 1), "11.0");
    EXPECT_DOUBLE_EQ(ParseLeadingDouble("8.5"), 8.5);
    QLocale::setDefault(previous);
}
