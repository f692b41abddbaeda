/*
 * Parses by hand-scanning characters, so trailing text such as a unit never reaches a conversion.
 * The double parser only marks out the span of the number and leaves its value to std::from_chars,
 * while the integer parser accumulates digits as it goes. Both keep the sign apart and apply it
 * last.
 */
#include "Lumo/foundation/LeadingNumbers.h"

#include <QByteArray>

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace
{
bool IsSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || (u >= '\t' && u <= '\r');
}

bool IsDigit(const CString& text, int i)
{
    return i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
}

// Index of the first character after the white space at the start.
int SkipSpace(const CString& text)
{
    int i = 0;
    while (i < text.size() && IsSpace(text.at(i)))
        ++i;
    return i;
}
} // namespace

double ParseLeadingDouble(const CString& text)
{
    int i = SkipSpace(text);
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        negative = text.at(i++) == QLatin1Char('-');

    // Scan the span of the number; the digits before the point decide, together with the
    // exponent, whether a value that no double holds was too large or too small.
    const int start = i;
    int integerDigits = 0;
    // Zeros at the front carry no magnitude, so "007" counts one integer digit and "0.5" none.
    bool leadingZeros = true;
    while (IsDigit(text, i)) {
        if (text.at(i) != QLatin1Char('0'))
            leadingZeros = false;
        if (!leadingZeros)
            ++integerDigits;
        ++i;
    }
    bool anyDigit = i > start;
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (IsDigit(text, i)) {
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit)
        return 0.0;
    long long exponent = 0;
    if (i < text.size() && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        int j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
            negativeExponent = text.at(j++) == QLatin1Char('-');
        // The exponent belongs to the number only when a digit follows; in "2em" i stays on the
        // 'e' and the span is just "2".
        if (IsDigit(text, j)) {
            while (IsDigit(text, j)) {
                // Growth stops at six digits, far outside the range of a double, so a long
                // exponent cannot overflow.
                if (exponent < 100000)
                    exponent = exponent * 10 + (text.at(j).unicode() - '0');
                ++j;
            }
            if (negativeExponent)
                exponent = -exponent;
            i = j;
        }
    }

    // The span starts after the sign because from_chars does not accept a leading '+'.
    const QByteArray span = text.mid(start, i - start).toLatin1();
    double value = 0.0;
    const auto [end, error] = std::from_chars(span.constData(), span.constData() + span.size(), value);
    (void)end;
    // from_chars leaves value untouched here and does not tell the direction: "1e400" gives 1 +
    // 400 > 0, so infinity, while "1e-400" gives -399, so zero.
    if (error == std::errc::result_out_of_range)
        value = integerDigits + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    else if (error != std::errc())
        value = 0.0;
    return negative ? -value : value;
}

int ParseLeadingInt(const CString& text)
{
    int i = SkipSpace(text);
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        negative = text.at(i++) == QLatin1Char('-');
    long long value = 0;
    // The negative limit is 2147483648, one more than INT_MAX, so that INT_MIN itself can be
    // reached; negating it in long long avoids overflow.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    while (IsDigit(text, i)) {
        value = value * 10 + (text.at(i).unicode() - '0');
        if (value > limit)
            value = limit; // keeps saturating over any further digits
        ++i;
    }
    return static_cast<int>(negative ? -value : value);
}

CString FormatFixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}
