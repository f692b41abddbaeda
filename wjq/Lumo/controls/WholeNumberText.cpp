/*
 * Scans the text once from left to right, gathers the digits in a 64-bit number and clamps it to
 * int at the end. When the result is None, value is left as it was.
 */
#include "Lumo/controls/WholeNumberText.h"

#include <algorithm>
#include <limits>

namespace
{
bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}
} // namespace

WholeNumber ScanWholeNumber(const QString& text, int& value)
{
    int i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    const int first = i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    const int digitsFrom = i;
    long long number = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        // Past the range the number stays just beyond its limit, as the C library's reading does.
        if (number <= static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            number = number * 10 + (text[i].unicode() - u'0');
        ++i;
    }
    if (i == digitsFrom)
        return WholeNumber::None;
    for (int j = i; j < text.size(); ++j)
        if (!IsBlank(text[j]))
            return WholeNumber::None;
    if (negative)
        number = -number;
    // first is the sign or the first digit, so "007" and "00" are numbers.
    if (number == 0 && text[first] != u'0')
        return WholeNumber::None;
    // "-2147483648" is still InRange, while "2147483648" gives 2147483647 and Beyond.
    const long long clamped =
        std::clamp<long long>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    value = static_cast<int>(clamped);
    return clamped == number ? WholeNumber::InRange : WholeNumber::Beyond;
}
