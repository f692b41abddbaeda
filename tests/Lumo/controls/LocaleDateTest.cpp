/*
 * Checks how dates become text and text becomes dates. The first tests pass the format, order or
 * locale explicitly; the last two use the functions that read the default locale, which
 * DefaultLocale swaps for one scope and then restores. Dates are compared as QDate through DayOf,
 * so a failed parse shows up as an invalid QDate.
 */
#include "Lumo/controls/LocaleDate.h"

#include <QLocale>

#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Folds the null and invalid statuses into one invalid QDate. A test that cares which of the two
// it got has to look at GetStatus().
QDate DayOf(const COleDateTime& date)
{
    return date.IsValid() ? date.GetDate() : QDate();
}

TEST(LocaleDate, OrderOfFormat)
{
    struct Case
    {
        const char* format;
        DateOrder order;
    };
    // An empty format has no fields to order and falls back to YearMonthDay.
    const Case cases[] = {
        {"dd.MM.yyyy", DateOrder::DayMonthYear}, {"d. M. yyyy", DateOrder::DayMonthYear},
        {"M/d/yyyy", DateOrder::MonthDayYear},   {"yyyy-MM-dd", DateOrder::YearMonthDay},
        {"yyyy. MM. dd.", DateOrder::YearMonthDay}, {"d 'de' MMMM 'de' yyyy", DateOrder::DayMonthYear},
        {"", DateOrder::YearMonthDay},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateOrderOfFormat(QString::fromUtf8(c.format)), c.order) << c.format;
}

TEST(LocaleDate, ParsesGroupsInOrder)
{
    struct Case
    {
        DateOrder order;
        const char* text;
        QDate expected; // invalid: no date
    };
    // One- and two-digit years land in 1920 to 2019: 19 gives 2019, 20 gives 1920 and 0 gives
    // 2000. Text without separators is cut by position, so 31122016 is read as 31, 12, 2016 and
    // 160201 as 16, 02, 01. Days that do not exist, such as 31.2.2016, are refused and not carried
    // into the next month.
    const Case cases[] = {
        {DateOrder::DayMonthYear, "31.12.2016", QDate(2016, 12, 31)},
        {DateOrder::DayMonthYear, "31122016", QDate(2016, 12, 31)},
        {DateOrder::DayMonthYear, "1.2.19", QDate(2019, 2, 1)},
        {DateOrder::DayMonthYear, "1.2.20", QDate(1920, 2, 1)},
        {DateOrder::DayMonthYear, "1.2.0", QDate(2000, 2, 1)},
        {DateOrder::DayMonthYear, "31.2.2016", QDate()},
        {DateOrder::DayMonthYear, "29.2.2016", QDate(2016, 2, 29)},
        {DateOrder::DayMonthYear, "", QDate()},
        {DateOrder::DayMonthYear, "1.13.2016", QDate()},
        {DateOrder::DayMonthYear, "1.2.0019", QDate()}, // four characters: the year 19 itself
        // Separators of two characters, as the short format "d. M. yyyy" writes them.
        {DateOrder::DayMonthYear, "1. 2. 2016", QDate(2016, 2, 1)},
        {DateOrder::DayMonthYear, "1. 2. 16", QDate(2016, 2, 1)},
        {DateOrder::MonthDayYear, "2/1/2016", QDate(2016, 2, 1)},
        {DateOrder::MonthDayYear, "12/31/99", QDate(1999, 12, 31)},
        {DateOrder::YearMonthDay, "2016-02-01", QDate(2016, 2, 1)},
        {DateOrder::YearMonthDay, "160201", QDate(2016, 2, 1)},
        {DateOrder::YearMonthDay, "20160201", QDate(2016, 2, 1)},
        {DateOrder::YearMonthDay, "2016. 02. 01.", QDate(2016, 2, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DayOf(ParseDate(QString::fromUtf8(c.text), c.order)), c.expected) << c.text;
    // DayOf would hide the status, so it is checked directly: empty text is invalid here, not
    // null.
    EXPECT_EQ(ParseDate(QString(), DateOrder::DayMonthYear).GetStatus(), COleDateTime::invalid);
}

TEST(LocaleDate, FormatsMonthsAsNumbersAndYearsInFull)
{
    struct Case
    {
        const char* format;
        const char* expected;
    };
    // Month names turn into two-digit numbers and yy into four digits, while d and M stay
    // unpadded. Quoted text is copied without its quotes.
    const Case cases[] = {
        {"d MMMM yyyy", "1 02 2016"},
        {"d MMM yyyy", "1 02 2016"},
        {"dd.MM.yy", "01.02.2016"},
        {"M/d/yy", "2/1/2016"},
        {"yyyy-MM-dd", "2016-02-01"},
        {"d 'de' MMMM 'de' yyyy", "1 de 02 de 2016"},
    };
    const QLocale c(QLocale::c());
    for (const Case& k : cases)
        EXPECT_EQ(FormatDate(COleDateTime(2016, 2, 1), QString::fromUtf8(k.format), c), QString::fromUtf8(k.expected))
            << k.format;
    EXPECT_EQ(FormatDate(COleDateTime::Invalid(), QStringLiteral("dd.MM.yyyy"), c), QString());
    EXPECT_EQ(FormatDate(COleDateTime::Null(), QStringLiteral("dd.MM.yyyy"), c), QString());
}

// Whatever the user's locale writes reads back as the same day, also for years after 2019 and
// for formats whose separators are two characters long.
TEST(LocaleDate, RoundTripsInSeveralLocales)
{
    const char* locales[] = {"en_US", "de_DE", "fr_FR", "sk_SK", "hu_HU", "sv_SE", "ja_JP", "nl_NL", "ar_EG", "fa_IR"};
    // 2031 would come back as 1931 if the year were written with two digits, so this day depends
    // on the full year being written.
    const QDate days[] = {QDate(2016, 2, 1), QDate(2031, 12, 31), QDate(1999, 7, 4), QDate(2020, 1, 1)};
    for (const char* name : locales) {
        // The two functions below take no locale argument. The object lives for one pass of the
        // loop, so the previous default is back before the next name is set.
        DefaultLocale locale(name);
        for (const QDate& day : days) {
            const QString text = FormatLocaleDate(COleDateTime(day.year(), day.month(), day.day()));
            ASSERT_FALSE(text.isEmpty()) << name;
            EXPECT_EQ(DayOf(ParseLocaleDate(text)), day) << name << " " << text.toStdString();
        }
    }
}

TEST(LocaleDate, FollowsTheDefaultLocale)
{
    {
        DefaultLocale locale("en_US");
        EXPECT_EQ(LocaleDateOrder(), DateOrder::MonthDayYear);
        // Under en_US the leading 2 is the month; in the de_DE block below, the leading 2 of
        // "2.1.2016" is the day.
        EXPECT_EQ(DayOf(ParseLocaleDate(QStringLiteral("2/1/2016"))), QDate(2016, 2, 1));
    }
    {
        DefaultLocale locale("de_DE");
        EXPECT_EQ(LocaleDateOrder(), DateOrder::DayMonthYear);
        EXPECT_EQ(DayOf(ParseLocaleDate(QStringLiteral("2.1.2016"))), QDate(2016, 1, 2));
        EXPECT_EQ(FormatLocaleDate(COleDateTime(2016, 1, 2)), QStringLiteral("02.01.2016"));
    }
}

} // namespace
