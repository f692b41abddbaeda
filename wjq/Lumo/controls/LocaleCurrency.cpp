#include "Lumo/controls/LocaleCurrency.h"

#include <QLocale>

#include <limits>

namespace
{
using Wide = unsigned __int128;

constexpr int kMaxDigits = 4;

// Blanks and the invisible marks that right-to-left locales put around numbers and symbols.
bool IsFiller(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Format;
}

bool IsMinus(QChar c, const QLocale& locale)
{
    return c == u'-' || c == QChar(0x2212) || c == locale.negativeSign();
}

bool IsPlus(QChar c, const QLocale& locale)
{
    return c == u'+' || c == locale.positiveSign();
}

// Removes the first occurrence of symbol from text; false when it is not there.
bool RemoveOnce(QString& text, const QString& symbol)
{
    if (symbol.isEmpty())
        return false;
    const int at = text.indexOf(symbol, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    text.remove(at, symbol.size());
    return true;
}
} // namespace

int CurrencyDigits(const QLocale& locale)
{
    const QString standard = locale.toCurrencyString(1.0);
    for (int digits = 0; digits <= kMaxDigits; ++digits)
        if (locale.toCurrencyString(1.0, QString(), digits) == standard)
            return digits;
    return 2;
}

CString FormatCurrency(const COleCurrency& amount, const QLocale& locale)
{
    if (!amount.IsValid())
        return CString();
    const LONGLONG value = amount.Value().Value();
    const bool negative = value < 0;
    // The magnitude as unsigned, so the most negative amount has one too.
    const ULONGLONG magnitude = negative ? 0 - static_cast<ULONGLONG>(value) : static_cast<ULONGLONG>(value);

    const int digits = CurrencyDigits(locale);
    ULONGLONG divisor = 1;
    for (int i = digits; i < kMaxDigits; ++i)
        divisor *= 10;
    ULONGLONG scale = 1;
    for (int i = 0; i < digits; ++i)
        scale *= 10;
    const Wide rounded = (static_cast<Wide>(magnitude) + divisor / 2) / divisor;
    const ULONGLONG whole = static_cast<ULONGLONG>(rounded / scale);
    const ULONGLONG fraction = static_cast<ULONGLONG>(rounded % scale);

    // The number in the locale's digits and separators, built from the integer amount so that no
    // amount loses digits on its way through a double.
    QString number = locale.toString(whole);
    if (digits > 0) {
        QLocale plain = locale;
        plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
        const QString decimals = plain.toString(fraction);
        number += locale.decimalPoint();
        number += QString(digits - decimals.size(), locale.zeroDigit()) + decimals;
    }

    // Put it into the locale's own pattern, found by writing one unit with the same sign.
    const QString pattern = locale.toCurrencyString(negative ? -1.0 : 1.0, QString(), digits);
    const QString one = locale.toString(1.0, 'f', digits);
    const int at = pattern.lastIndexOf(one);
    if (at < 0)
        return locale.toCurrencyString(negative ? -static_cast<double>(magnitude) / 10000.0
                                                : static_cast<double>(magnitude) / 10000.0,
                                       QString(), digits);
    QString out = pattern;
    out.replace(at, one.size(), number);
    return out;
}

CString FormatLocaleCurrency(const COleCurrency& amount)
{
    return FormatCurrency(amount, QLocale());
}

COleCurrency ParseCurrency(const CString& input, const QLocale& locale)
{
    QString text = input;
    bool blank = true;
    for (const QChar c : text)
        blank &= IsFiller(c);
    if (blank)
        return COleCurrency::Null();

    if (!RemoveOnce(text, locale.currencySymbol(QLocale::CurrencySymbol)))
        RemoveOnce(text, locale.currencySymbol(QLocale::CurrencyIsoCode));

    const QChar decimalPoint = locale.decimalPoint();
    const QChar group = locale.groupSeparator();
    const bool blankGroups = IsFiller(group);

    enum class Stage { Before, Whole, Fraction, After };
    Stage stage = Stage::Before;
    int signs = 0;
    bool negative = false;
    bool openParen = false;
    bool closeParen = false;
    bool anyDigit = false;
    bool pendingGroup = false; // a group separator (or blank) seen inside the whole part
    bool pendingBlank = false; // ... and it was a blank, which may as well end the number
    Wide whole = 0;
    ULONGLONG fraction = 0; // the first four decimals
    int fractionDigits = 0;
    int roundDigit = -1;    // the fifth decimal
    bool stickyBeyond = false; // any non-zero decimal after the fifth
    const Wide limit = static_cast<Wide>(std::numeric_limits<LONGLONG>::max()) + 1;

    for (const QChar c : text) {
        if (c.isDigit()) {
            const int d = c.digitValue();
            if (stage == Stage::Before)
                stage = Stage::Whole;
            if (stage == Stage::After || closeParen)
                return COleCurrency::Invalid();
            // Blanks between digits group them only where the locale groups with blanks.
            if (pendingGroup && stage == Stage::Fraction)
                return COleCurrency::Invalid();
            pendingGroup = false;
            pendingBlank = false;
            anyDigit = true;
            if (stage == Stage::Whole) {
                whole = whole * 10 + static_cast<unsigned>(d);
                if (whole > limit)
                    return COleCurrency::Invalid();
            } else if (fractionDigits < kMaxDigits) {
                fraction = fraction * 10 + static_cast<unsigned>(d);
                ++fractionDigits;
            } else if (roundDigit < 0) {
                roundDigit = d;
            } else if (d != 0) {
                stickyBeyond = true;
            }
            continue;
        }
        if (pendingBlank) {
            // The blank after the whole part was no group separator: the number ended there.
            pendingGroup = false;
            pendingBlank = false;
            stage = Stage::After;
        }
        if (c == decimalPoint && (stage == Stage::Before || stage == Stage::Whole) && !pendingGroup) {
            stage = Stage::Fraction;
            continue;
        }
        if (stage == Stage::Whole && anyDigit && !pendingGroup && (c == group || (blankGroups && IsFiller(c)))) {
            pendingGroup = true;
            pendingBlank = IsFiller(c);
            continue;
        }
        if (IsFiller(c)) {
            if (pendingGroup)
                return COleCurrency::Invalid();
            if (stage == Stage::Whole || stage == Stage::Fraction)
                stage = Stage::After;
            continue;
        }
        if (stage == Stage::Whole || stage == Stage::Fraction) {
            if (pendingGroup)
                return COleCurrency::Invalid();
            stage = Stage::After;
        }
        if (IsMinus(c, locale) || IsPlus(c, locale)) {
            if (++signs > 1 || closeParen)
                return COleCurrency::Invalid();
            negative = IsMinus(c, locale);
        } else if (c == u'(' && stage == Stage::Before && !openParen) {
            openParen = true;
        } else if (c == u')' && openParen && stage == Stage::After && !closeParen) {
            closeParen = true;
        } else {
            return COleCurrency::Invalid();
        }
    }
    if (!anyDigit || (pendingGroup && !pendingBlank) || openParen != closeParen || (openParen && signs > 0))
        return COleCurrency::Invalid();
    if (openParen)
        negative = true;

    for (int i = fractionDigits; i < kMaxDigits; ++i)
        fraction *= 10;
    Wide total = whole * 10000 + fraction;
    if (roundDigit > 5 || (roundDigit == 5 && (stickyBeyond || (total & 1) != 0)))
        ++total;
    if (total > (negative ? limit : limit - 1))
        return COleCurrency::Invalid();
    const LONGLONG value = negative ? static_cast<LONGLONG>(0 - static_cast<ULONGLONG>(total))
                                    : static_cast<LONGLONG>(total);
    return COleCurrency(Currency(value));
}

COleCurrency ParseLocaleCurrency(const CString& text)
{
    return ParseCurrency(text, QLocale());
}
