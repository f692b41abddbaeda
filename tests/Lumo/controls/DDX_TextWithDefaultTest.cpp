/*
 * Drives DDX_TextWithDefault both ways against a QLineEdit whose object name is the decimal
 * control id: saving turns the text into an int or the default, loading writes the int into the
 * field.
 */
#include "Lumo/controls/DDX_TextWithDefault.h"

#include <QLineEdit>
#include <QWidget>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

TEST(DDX_TextWithDefault, ReadsANumberOrTheDefault)
{
    struct Case
    {
        const char* text;
        int expected;
    };
    // A signed zero gives the default, while "0" and "00" give 0. Numbers too large for an int
    // stop at its limits, so 99999999999 becomes 2147483647.
    const Case cases[] = {
        {"", 100},     {"abc", 100}, {"12abc", 100}, {"-0", 100},  {"+0", 100}, {" -7 ", -7},
        {"\t42\t", 42}, {"0", 0},    {" 0 ", 0},     {"00", 0},    {"- 7", 100}, {"7 7", 100},
        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
        // Only the first 31 characters count.
        {"1                              x", 1},
    };
    QWidget dialog;
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("1093"));
    for (const Case& c : cases) {
        edit->setText(QString::fromUtf8(c.text));
        // 5 is neither the default nor an expected result, so a call that leaves value alone
        // fails.
        int value = 5;
        CDataExchange save(&dialog, true);
        DDX_TextWithDefault(&save, 1093, value, 100);
        EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
    }
}

TEST(DDX_TextWithDefault, LoadingShowsTheValue)
{
    QWidget dialog;
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("1094"));
    int value = -12;
    CDataExchange load(&dialog, false);
    DDX_TextWithDefault(&load, 1094, value, 0);
    EXPECT_EQ(edit->text(), QStringLiteral("-12"));

    // A control the dialog does not have leaves the value alone.
    CDataExchange save(&dialog, true);
    DDX_TextWithDefault(&save, 999, value, 0);
    EXPECT_EQ(value, -12);
}

} // namespace
