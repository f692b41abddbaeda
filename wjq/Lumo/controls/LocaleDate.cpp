/*
 * Formats dates as short-date text and reads such text back. Formatting takes the default locale's
 * short format from a one-entry cache, has it rewritten with numeric months and full years, and
 * lets QLocale write the day. Parsing never looks at the format itself: it uses the order of day,
 * month and year that was derived when the cache was filled. SplitFormat serves both sides by
 * keeping quoted text apart from fields, so a letter inside a literal is neither counted nor
 * replaced.
 */
#include "Lumo/controls/LocaleDate.h"

#include <QLocale>

#include <array>
#include <mutex>
#include <vector>

namespace
{
// A date format cut into pieces: runs of one letter (a field such as "MM") and literal text,
// which keeps its quotes.
struct FormatPiece
{
    // True for a run of one ASCII letter; quoted text and separators have false.
    bool field = false;
    QString text;
};

// The pieces joined in order give the format back unchanged, which NumericDateFormat relies on. "d
// 'de' MMMM" becomes "d", " ", "'de' " and "MMMM": a separator after a quoted literal joins that
// literal's piece. A quote that is never closed runs to the end of the format.
std::vector<FormatPiece> SplitFormat(const QString& format)
{
    std::vector<FormatPiece> pieces;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            // A quoted literal runs to the next lone quote; '' inside it is a quote.
            int j = i + 1;
            while (j < format.size()) {
                if (format[j] == u'\'') {
                    if (j + 1 < format.size() && format[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            pieces.push_back({false, format.mid(i, j - i)});
            i = j;
        } else if (c.isLetter() && c.unicode() < 128) {
            int j = i + 1;
            while (j < format.size() && format[j] == c)
                ++j;
            pieces.push_back({true, format.mid(i, j - i)});
            i = j;
        } else {
            if (pieces.empty() || pieces.back().field)
                pieces.push_back({false, QString()});
            pieces.back().text += c;
            ++i;
        }
    }
    return pieces;
}

// One locale's short format and the order derived from it, keyed by the locale's name.
struct CachedFormat
{
    QString localeName;
    QString format;
    DateOrder order = DateOrder::DayMonthYear;
};

// Guards g_cache, both while it is refilled and while it is copied out.
std::mutex g_cacheLock;
CachedFormat g_cache;

// The cache for the present default locale, filled when the locale was not seen last.
CachedFormat CurrentFormat()
{
    const QLocale locale;
    std::lock_guard<std::mutex> lock(g_cacheLock);
    // A null name means that the cache was never filled. Format and order are replaced together
    // under the lock, so a caller cannot get one locale's format with another's order.
    if (g_cache.localeName.isNull() || g_cache.localeName != locale.name()) {
        g_cache.localeName = locale.name();
        g_cache.format = locale.dateFormat(QLocale::ShortFormat);
        g_cache.order = DateOrderOfFormat(g_cache.format);
    }
    return g_cache;
}
} // namespace

DateOrder DateOrderOfFormat(const CString& format)
{
    long long number = 0;
    for (const FormatPiece& piece : SplitFormat(format)) {
        if (!piece.field)
            continue;
        const QChar c = piece.text[0].toLower();
        const int digit = c == u'd' ? 1 : c == u'm' ? 2 : c == u'y' ? 3 : 0;
        // "dd/MM/yyyy" builds 1, 12, 123. A weekday field counts as a day too, so "dddd, d/M/yyyy"
        // gives 1123 and falls through to year-month-day. The limit stops the number at six
        // digits, so a long format cannot overflow it.
        if (digit != 0 && number < 100000)
            number = number * 10 + digit;
    }
    if (number == 123)
        return DateOrder::DayMonthYear;
    if (number == 213)
        return DateOrder::MonthDayYear;
    return DateOrder::YearMonthDay;
}

CString LocaleShortDateFormat()
{
    return CurrentFormat().format;
}

DateOrder LocaleDateOrder()
{
    return CurrentFormat().order;
}

CString NumericDateFormat(const CString& format)
{
    std::vector<FormatPiece> pieces = SplitFormat(format);
    bool longMonth = false;
    bool fullYear = false;
    for (const FormatPiece& p : pieces) {
        longMonth |= p.field && p.text == QLatin1String("MMMM");
        fullYear |= p.field && p.text == QLatin1String("yyyy");
    }
    // Just one spelling is replaced: when MMMM occurs, an MMM beside it stays. "d. MMMM yy" comes
    // out as "d. MM yyyy".
    const QLatin1String monthName = longMonth ? QLatin1String("MMMM") : QLatin1String("MMM");
    QString out;
    for (FormatPiece& p : pieces) {
        if (p.field && p.text == monthName)
            p.text = QStringLiteral("MM");
        // A two-digit year would read back in the wrong century after 2019.
        else if (p.field && !fullYear && p.text == QLatin1String("yy"))
            p.text = QStringLiteral("yyyy");
        out += p.text;
    }
    return out;
}

COleDateTime ParseDate(const CString& text, DateOrder order)
{
    const int yearIndex = order == DateOrder::YearMonthDay ? 0 : 2;
    std::array<int, 3> maxLength{2, 2, 4};
    // The text's length decides how undivided digits are cut: "240131" gives 24, 01, 31, while
    // "20240131" gives 2024, 01, 31.
    if (order == DateOrder::YearMonthDay)
        maxLength = {text.size() < 8 ? 2 : 4, 2, 2};

    std::array<QString, 3> groups;
    int g = 0;
    bool inSeparator = false;
    for (const QChar c : text) {
        if (c.isDigit()) {
            // g moves on only when the group is full, so "01022024" in day-month-year order splits
            // into 01, 02 and 2024. Leaving the loop at 3 keeps g inside the array and ignores the
            // rest of the text.
            if (groups[g].size() == maxLength[g] && ++g == 3)
                break;
            // Digits of other scripts become ASCII digits here, because toInt reads only those.
            groups[g] += QChar(u'0' + c.digitValue());
            inSeparator = false;
        } else if (!inSeparator) {
            // A whole run of other characters ("d. M. yyyy" writes two) separates once.
            inSeparator = true;
            if (++g == 3)
                break;
        }
    }

    std::array<int, 3> values{};
    for (int i = 0; i < 3; ++i)
        values[i] = groups[i].isEmpty() ? 0 : groups[i].toInt();
    int day = 0, month = 0, year = values[yearIndex];
    switch (order) {
    case DateOrder::DayMonthYear: day = values[0]; month = values[1]; break;
    case DateOrder::MonthDayYear: month = values[0]; day = values[1]; break;
    case DateOrder::YearMonthDay: month = values[1]; day = values[2]; break;
    }
    // The group's length counts as well as its value: "24" becomes 1924 and "19" becomes 2019, but
    // "0024" stays 24. A missing year counts as 0 and becomes 2000.
    if (year < 100 && groups[yearIndex].size() <= 2)
        year += year < 20 ? 2000 : 1900;
    return COleDateTime(year, month, day);
}

COleDateTime ParseLocaleDate(const CString& text)
{
    return ParseDate(text, LocaleDateOrder());
}

CString FormatDate(const COleDateTime& date, const CString& format, const QLocale& locale)
{
    const QDate day = date.GetDate();
    if (!day.isValid())
        return CString();
    return locale.toString(day, NumericDateFormat(format));
}

CString FormatLocaleDate(const COleDateTime& date)
{
    return FormatDate(date, LocaleShortDateFormat(), QLocale());
}
