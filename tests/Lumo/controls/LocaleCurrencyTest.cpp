/*
 * Checks conversion between currency amounts and text under explicitly passed locales. One table
 * fixes the exact output of FormatCurrency, a second what ParseCurrency accepts, and a last test
 * feeds the formatter's output back to the parser. Amounts are compared as 64-bit integers, so no
 * precision is lost in the checks themselves.
 */
#include "Lumo/controls/LocaleCurrency.h"

#include <QLocale>

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

// Takes the raw scaled integer, so 15000 stands for 1.5 and 12345000 for 1234.5.
COleCurrency Amount(LONGLONG tenThousandths)
{
    return COleCurrency(Currency(tenThousandths));
}

QLocale Locale(const char* name)
{
    return QLocale(QString::fromLatin1(name));
}

TEST(LocaleCurrency, EmptyIsNullAndNotAmountsFormatEmpty)
{
    const QLocale us = Locale("en_US");
    // Empty and blank text parse to null, which is a different status from the invalid one that
    // unreadable text gets.
    EXPECT_EQ(ParseCurrency(QString(), us).GetStatus(), COleCurrency::null);
    EXPECT_EQ(ParseCurrency(QStringLiteral("  "), us).GetStatus(), COleCurrency::null);
    EXPECT_EQ(FormatCurrency(COleCurrency::Null(), us), QString());
    EXPECT_EQ(FormatCurrency(COleCurrency::Invalid(), us), QString());
}

TEST(LocaleCurrency, FormatsInTheLocalesPattern)
{
    struct Case
    {
        const char* locale;
        LONGLONG amount;
        const char* expected;
    };
    // The locale decides the number of decimals: 12345000 shows two in de_DE but none in ja_JP,
    // where 1234.5 becomes 1,235. Negative amounts follow the locale too, with parentheses in
    // en_US and U+2212 in sv_SE.
    const Case cases[] = {
        {"en_US", 15000, "$1.50"},
        {"en_US", -12345000, "($1,234.50)"},
        {"en_US", 12345, "$1.23"},
        {"en_US", 12355, "$1.24"},   // half away from zero
        {"en_US", -12355, "($1.24)"},
        {"de_DE", 12345000, "1.234,50\u00a0€"},
        {"ja_JP", 12345000, "￥1,235"},
        {"sv_SE", -12345000, "\u22121\u00a0234,50\u00a0kr"},
        // Digits that a double would lose.
        {"en_US", std::numeric_limits<LONGLONG>::max(), "$922,337,203,685,477.58"},
        {"en_US", std::numeric_limits<LONGLONG>::min(), "($922,337,203,685,477.58)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCurrency(Amount(c.amount), Locale(c.locale)), QString::fromUtf8(c.expected)) << c.locale << " " << c.amount;
}

TEST(LocaleCurrency, ParsesWhatUsersType)
{
    struct Case
    {
        const char* locale;
        const char* text;
        LONGLONG expected; // ignored when invalid
        bool valid;
    };
    // Digits past the fourth decimal are rounded. 1.23455 is 12345.5 units and goes to the even
    // 12346, 1.23445 is 12344.5 and goes to 12344, but 1.234451 lies above the half and gives
    // 12345. One unit beyond the largest amount is invalid and does not wrap or clamp.
    const Case cases[] = {
        {"en_US", "1.5", 15000, true},
        {"en_US", "$1,234.50", 12345000, true},
        {"en_US", "-1.5", -15000, true},
        {"en_US", "1.5-", -15000, true},
        {"en_US", "+2", 20000, true},
        {"en_US", "(3)", -30000, true},
        {"en_US", " 1.5 $ ", 15000, true},
        {"en_US", "USD 7", 70000, true},
        {"en_US", ".25", 2500, true},
        {"en_US", "1.23456", 12346, true},
        {"en_US", "1.23455", 12346, true},  // half to even
        {"en_US", "1.23445", 12344, true},
        {"en_US", "1.234451", 12345, true},
        {"en_US", "922337203685477.5807", std::numeric_limits<LONGLONG>::max(), true},
        {"en_US", "-922337203685477.5808", std::numeric_limits<LONGLONG>::min(), true},
        {"en_US", "922337203685477.5808", 0, false},
        {"en_US", "99999999999999999999999", 0, false},
        {"en_US", "abc", 0, false},
        {"en_US", "1.2.3", 0, false},
        {"en_US", "1 2", 0, false},
        {"en_US", "--1", 0, false},
        {"en_US", "-(1)", 0, false},
        {"en_US", "(1", 0, false},
        {"en_US", "$", 0, false},
        {"en_US", "1,", 0, false},
        {"en_US", "$$1", 0, false},
        {"de_DE", "1.234,5", 12345000, true},
        {"de_DE", "1,5 €", 15000, true},
        {"fr_FR", "1 234,5", 12345000, true},
        {"fr_FR", "1\u202f234,50\u00a0€", 12345000, true},
        {"cs_CZ", "1\u00a0234 Kč", 12340000, true},
    };
    for (const Case& c : cases) {
        const COleCurrency amount = ParseCurrency(QString::fromUtf8(c.text), Locale(c.locale));
        // A rejected text has no amount to compare, so the case ends at its status.
        if (!c.valid) {
            EXPECT_EQ(amount.GetStatus(), COleCurrency::invalid) << c.locale << " " << c.text;
            continue;
        }
        // The fatal check keeps Value() from being read on an amount that did not parse.
        ASSERT_TRUE(amount.IsValid()) << c.locale << " " << c.text;
        EXPECT_EQ(amount.Value().Value(), c.expected) << c.locale << " " << c.text;
    }
}

// Every form the formatter writes comes back: symbol before or after, non-breaking spaces,
// group separators, minus signs and parentheses, direction marks, other digits.
TEST(LocaleCurrency, RoundTripsInSeveralLocales)
{
    const char* locales[] = {"en_US", "de_DE", "fr_FR", "de_CH", "ja_JP", "sk_SK", "sv_SE", "nl_NL",
                             "pt_BR", "hu_HU", "en_IN", "ar_EG", "fa_IR", "ru_RU"};
    const LONGLONG amounts[] = {0, 15000, -15000, 12345000, -12345000, 10000000000000LL, -5000, 1230000};
    for (const char* name : locales) {
        const QLocale locale = Locale(name);
        const int digits = CurrencyDigits(locale);
        // unit becomes the smallest step the locale can write, counted in ten-thousandths: two
        // digits give 100, no digits give 10000. Integer division then cuts 15000 to 10000 for a
        // locale without decimals, since a rounded amount could not come back unchanged.
        LONGLONG unit = 1;
        for (int i = digits; i < 4; ++i)
            unit *= 10;
        for (LONGLONG amount : amounts) {
            // Amounts the locale writes without rounding.
            const LONGLONG exact = amount / unit * unit;
            const QString text = FormatCurrency(Amount(exact), locale);
            const COleCurrency back = ParseCurrency(text, locale);
            ASSERT_TRUE(back.IsValid()) << name << " " << text.toStdString();
            EXPECT_EQ(back.Value().Value(), exact) << name << " " << text.toStdString();
        }
    }
}

} // namespace
