/*
 * Implements a tagged value and its conversions. The type code tells which field counts: m_int for
 * integers, booleans, errors and currency, m_real for floating types and dates, m_bstr for text,
 * m_array for arrays. ChangeType works in two steps: it brings the source to a Number, an exact
 * integer or a double, and builds the target from that, checking the range where the target has
 * one. Text targets are instead formatted from the source field itself. The To functions go
 * through ChangeType and turn its failures into nullopt.
 */
#include "Ostra/Variant.h"

#include "Ostra/OleDate.h"

#include <QDateTime>
#include <charconv>
#include <cmath>
#include <limits>

// The type code combines the array flag with the element type, 0x2003 for an array of VT_I4. The
// array is copied, so later changes to the argument do not show here.
Variant::Variant(const SafeArray& array)
    : m_type(static_cast<VARTYPE>(VT_ARRAY | array.ElementType())), m_array(std::make_unique<SafeArray>(array))
{
}

Variant Variant::Null()
{
    Variant v;
    v.m_type = VT_NULL;
    return v;
}

// Narrows value to the width of the type and widens it again into m_int: 200 as VT_I1 is stored as
// -56, -1 as VT_UI1 as 255. Equality relies on this form, as it compares m_int alone. A type that
// is not an integer gives an empty variant.
Variant Variant::FromInteger(VARTYPE type, LONGLONG value)
{
    Variant v;
    switch (type) {
    case VT_I1: v.m_int = static_cast<signed char>(value); break;
    case VT_I2: v.m_int = static_cast<std::int16_t>(value); break;
    case VT_I4: case VT_INT: v.m_int = static_cast<LONG>(value); break;
    case VT_I8: case VT_UI8: v.m_int = value; break;
    case VT_UI1: v.m_int = static_cast<BYTE>(value); break;
    case VT_UI2: v.m_int = static_cast<WORD>(value); break;
    case VT_UI4: case VT_UINT: v.m_int = static_cast<DWORD>(value); break;
    default: return v;
    }
    v.m_type = type;
    return v;
}

std::optional<LONGLONG> Variant::Integer() const
{
    switch (m_type) {
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_INT:
    case VT_UI1: case VT_UI2: case VT_UI4: case VT_UI8: case VT_UINT:
        return m_int;
    // Booleans, errors and currency also live in m_int but do not count as integers here.
    default:
        return std::nullopt;
    }
}

Variant Variant::FromDate(DATE value)
{
    Variant v;
    v.m_type = VT_DATE;
    v.m_real = value;
    return v;
}

Variant Variant::FromError(SCODE value)
{
    Variant v;
    v.m_type = VT_ERROR;
    v.m_int = value;
    return v;
}

// Copies the array itself, not the pointer, so two variants do not share one.
Variant::Variant(const Variant& other)
    : m_type(other.m_type), m_int(other.m_int), m_real(other.m_real), m_bstr(other.m_bstr),
      m_array(other.m_array ? std::make_unique<SafeArray>(*other.m_array) : nullptr)
{
}

Variant& Variant::operator=(const Variant& other)
{
    if (this != &other) {
        // Copied before anything here changes, so a failed allocation leaves this value intact and
        // other may be an element of the array this variant holds.
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void Variant::Clear()
{
    *this = Variant();
}

const Bstr& Variant::BstrValue() const
{
    // Shared by the variants of other types, so the reference returned stays valid.
    static const Bstr null;
    return m_type == VT_BSTR ? m_bstr : null;
}

const SafeArray& Variant::Array() const
{
    static const SafeArray none;
    return m_array ? *m_array : none;
}

SafeArray& Variant::Array()
{
    // The shared empty array of the const overload must not be handed out for writing, so the
    // variant gets one of its own.
    if (!m_array)
        m_array = std::make_unique<SafeArray>();
    return *m_array;
}

bool operator==(const Variant& a, const Variant& b)
{
    // Nothing is converted: a VT_I2 of 1 and a VT_I4 of 1 are unequal.
    if (a.m_type != b.m_type)
        return false;
    // Tested before the switch, where an array code matches no case and would end in the
    // comparison of m_int.
    if (a.m_type & VT_ARRAY)
        return a.Array() == b.Array();
    switch (a.m_type) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_R4:
    case VT_R8:
    case VT_DATE:
        // Compared as numbers, so a NaN is not equal even to itself.
        return a.m_real == b.m_real;
    case VT_BSTR:
        return a.m_bstr == b.m_bstr;
    default:
        return a.m_int == b.m_int;
    }
}

// ---------------------------------------------------------------------------------------------
// Conversions

namespace {

// A number on its way between types: exact for integers, a double otherwise.
struct Number
{
    bool integral = true;
    LONGLONG i = 0;
    double d = 0.0;

    double AsDouble() const { return integral ? static_cast<double>(i) : d; }
};

// Tries the trimmed text as a 64-bit integer first and as a double second, each time requiring
// that all of it is used: "12" stays exact, "1.5" and "1e3" become doubles, "12abc" is a mismatch.
// An integer too long for 64 bits also goes on as a double. std::from_chars ignores the locale, so
// the decimal separator is a point.
HRESULT ParseNumber(const CString& text, Number& out)
{
    const QByteArray latin = text.trimmed().toLatin1();
    const char* first = latin.constData();
    const char* last = first + latin.size();
    if (first == last)
        return DISP_E_TYPEMISMATCH;
    // std::from_chars accepts a leading minus but not a plus.
    const char* start = *first == '+' ? first + 1 : first;
    LONGLONG i = 0;
    auto [end, ec] = std::from_chars(start, last, i);
    if (ec == std::errc() && end == last) {
        out = Number{true, i, 0.0};
        return S_OK;
    }
    double d = 0.0;
    auto [dend, dec] = std::from_chars(start, last, d);
    if (dec == std::errc::result_out_of_range)
        return DISP_E_OVERFLOW;
    // std::from_chars also reads "inf" and "nan"; the finite test turns them away.
    if (dec != std::errc() || dend != last || !std::isfinite(d))
        return DISP_E_TYPEMISMATCH;
    out = Number{false, 0, d};
    return S_OK;
}

// The amount counts ten-thousandths: 12500 gives "1.25", -5 gives "-0.0005".
CString CurrencyText(LONGLONG value)
{
    const bool negative = value < 0;
    // Magnitude in unsigned arithmetic so the most negative amount works too.
    const ULONGLONG magnitude = negative ? 0 - static_cast<ULONGLONG>(value) : static_cast<ULONGLONG>(value);
    CString text = QString::number(magnitude / 10000);
    ULONGLONG fraction = magnitude % 10000;
    if (fraction) {
        // Padded to four digits before the trailing zeros go, or the leading ones would be lost:
        // 50 becomes "0050", then "005".
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

CString DateText(DATE value)
{
    QDate date;
    QTime time;
    if (!OleDate::ToDateTime(value, date, time))
        return QString();
    // Day 0 with a time of day is shown as a time alone, 0.5 as "12:00:00". The value 0 itself is
    // shown as a date.
    if (std::trunc(value) == 0 && value != 0)
        return time.toString(QStringLiteral("HH:mm:ss"));
    if (time == QTime(0, 0))
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
}

// The integer of a number for a target range, floating values rounded halves to even.
HRESULT ToInteger(const Number& n, LONGLONG min, LONGLONG max, LONGLONG& out)
{
    if (n.integral) {
        if (n.i < min || n.i > max)
            return DISP_E_OVERFLOW;
        out = n.i;
        return S_OK;
    }
    // nearbyint follows the current rounding mode, by default giving 2.5 as 2 and 3.5 as 4.
    // Rounding comes before the range test, so for a maximum of 127 the value 127.4 fits and 127.5
    // does not. The negated test also refuses NaN, for which every ordered comparison is false.
    const double r = std::nearbyint(n.d);
    // max + 1 is exact even where max itself is not (the largest 64-bit integer rounds up).
    if (!(r >= static_cast<double>(min) && r < static_cast<double>(max) + 1.0))
        return DISP_E_OVERFLOW;
    out = static_cast<LONGLONG>(r);
    return S_OK;
}

} // namespace

// Each path assigns out as its last step and only on success, so a failure leaves it unchanged and
// out may be this variant itself. The order of the first tests matters: the same type succeeds
// even for arrays and null, and any value can become VT_EMPTY, before the other array, null and
// error cases are refused.
HRESULT Variant::ChangeType(VARTYPE type, Variant& out) const
{
    if (type == m_type) {
        out = *this;
        return S_OK;
    }
    if (type == VT_EMPTY) {
        out.Clear();
        return S_OK;
    }
    if ((type | m_type) & (VT_ARRAY | VT_BYREF))
        return DISP_E_TYPEMISMATCH;
    if (m_type == VT_NULL || m_type == VT_ERROR || type == VT_NULL || type == VT_ERROR)
        return DISP_E_TYPEMISMATCH;

    // The source as a number (or, for text targets, straight to text).
    Number n;
    switch (m_type) {
    // The default Number is the integer 0, so an empty variant converts to 0, 0.0 or false.
    case VT_EMPTY:
        break;
    case VT_I2: case VT_I4: case VT_I1: case VT_UI1: case VT_UI2: case VT_UI4: case VT_BOOL:
    case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
        // A boolean brings its stored value along, so VARIANT_TRUE becomes -1 as a signed integer
        // or a double.
        n.i = m_int;
        break;
    case VT_R4: case VT_R8: case VT_DATE:
        n = Number{false, 0, m_real};
        break;
    // An amount of 30000 becomes the integer 3, 25000 the double 2.5.
    case VT_CY:
        // Whole amounts stay exact; others go through a double as the system's conversions do.
        if (m_int % 10000 == 0)
            n.i = m_int / 10000;
        else
            n = Number{false, 0, static_cast<double>(m_int) / 10000.0};
        break;
    case VT_BSTR:
        // The two words count only for a boolean target; for other targets they go to ParseNumber
        // and are a mismatch. Numeric text works as well, "0" being false.
        if (type == VT_BOOL) {
            const CString text = m_bstr.ToString().trimmed();
            if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
                out = Variant(true);
                return S_OK;
            }
            if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
                out = Variant(false);
                return S_OK;
            }
        }
        // Text that is no ISO date falls through to ParseNumber, so a plain day number is accepted
        // too and then checked against the date range below.
        if (type == VT_DATE) {
            const QDateTime when = QDateTime::fromString(m_bstr.ToString().trimmed(), Qt::ISODate);
            if (when.isValid()) {
                out = FromDate(OleDate::FromDateTime(when));
                return S_OK;
            }
        }
        if (const HRESULT hr = ParseNumber(m_bstr.ToString(), n); FAILED(hr))
            return hr;
        break;
    default:
        return DISP_E_BADVARTYPE;
    }

    LONGLONG i = 0;
    HRESULT hr = S_OK;
    switch (type) {
    case VT_BSTR: {
        // Formatted from the stored field because the Number has lost the source type. A VT_R4
        // gets 7 digits, since its float was widened to a double and 15 would show 0.1 as
        // 0.100000001490116. An empty variant gives empty text, a boolean its stored number.
        CString text;
        if (m_type == VT_EMPTY)
            text.clear();
        else if (m_type == VT_CY)
            text = CurrencyText(m_int);
        else if (m_type == VT_DATE)
            text = DateText(m_real);
        else if (m_type == VT_R4)
            text = QString::number(m_real, 'G', 7);
        else if (m_type == VT_R8)
            text = QString::number(m_real, 'G', 15);
        else
            text = QString::number(m_int);
        out = Variant(text);
        return S_OK;
    }
    case VT_BOOL:
        // Nothing is rounded, so 0.5 is true.
        out = Variant(n.integral ? n.i != 0 : n.d != 0.0);
        return S_OK;
    case VT_I1:
        if (SUCCEEDED(hr = ToInteger(n, -128, 127, i)))
            out = Variant(static_cast<signed char>(i));
        return hr;
    case VT_I2:
        if (SUCCEEDED(hr = ToInteger(n, -32768, 32767, i)))
            out = Variant(static_cast<std::int16_t>(i));
        return hr;
    case VT_I4:
    case VT_INT:
        if (SUCCEEDED(hr = ToInteger(n, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max(), i)))
            out = FromInteger(type, i);
        return hr;
    case VT_I8:
        if (SUCCEEDED(hr = ToInteger(n, std::numeric_limits<LONGLONG>::min(), std::numeric_limits<LONGLONG>::max(), i)))
            out = FromInteger(type, i);
        return hr;
    case VT_UI8:
        // Kept in a signed 64-bit integer: values up to its largest.
        if (SUCCEEDED(hr = ToInteger(n, 0, std::numeric_limits<LONGLONG>::max(), i)))
            out = FromInteger(type, i);
        return hr;
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UINT: {
        // A true of -1 would fail a range that starts at 0, so booleans are masked instead: -1 &
        // 0xFFFF is 65535.
        const LONGLONG max = type == VT_UI1 ? 0xFF : type == VT_UI2 ? 0xFFFF : 0xFFFFFFFFLL;
        if (m_type == VT_BOOL)
            i = n.i & max; // true becomes all ones, as the system's conversions make it
        else if (FAILED(hr = ToInteger(n, 0, max, i)))
            return hr;
        out = FromInteger(type, i);
        return S_OK;
    }
    case VT_R4: {
        const double d = n.AsDouble();
        // Checked before the cast, because converting a double beyond the range of float is
        // undefined.
        if (std::fabs(d) > std::numeric_limits<float>::max())
            return DISP_E_OVERFLOW;
        out = Variant(static_cast<float>(d));
        return S_OK;
    }
    case VT_R8:
        out = Variant(n.AsDouble());
        return S_OK;
    case VT_DATE: {
        const double d = n.AsDouble();
        // The tolerance, in days, is a little under a second (0.00001 * 86400 = 0.864). The
        // negated form refuses NaN as well.
        if (!(d >= OleDate::Min && d <= OleDate::Max + 0.00001))
            return DISP_E_OVERFLOW;
        out = FromDate(d);
        return S_OK;
    }
    case VT_CY: {
        if (n.integral) {
            // Compared with the divided limits so that the multiplication cannot overflow: the
            // largest whole amount is 922337203685477.
            if (n.i > std::numeric_limits<LONGLONG>::max() / 10000 || n.i < std::numeric_limits<LONGLONG>::min() / 10000)
                return DISP_E_OVERFLOW;
            out = Variant(Currency(n.i * 10000));
            return S_OK;
        }
        const auto c = Currency::FromDouble(n.d);
        if (!c)
            return DISP_E_OVERFLOW;
        out = Variant(*c);
        return S_OK;
    }
    default:
        return DISP_E_BADVARTYPE;
    }
}

// Fractions round as in ToInteger, so 2.5 gives 2; an empty variant gives 0. Null, errors, arrays
// and values beyond 32 bits give nullopt.
std::optional<LONG> Variant::ToInt32() const
{
    Variant v;
    if (FAILED(ChangeType(VT_I4, v)))
        return std::nullopt;
    return v.Int32();
}

std::optional<double> Variant::ToDouble() const
{
    Variant v;
    if (FAILED(ChangeType(VT_R8, v)))
        return std::nullopt;
    return v.Double();
}

// False is a real answer and nullopt means no conversion exists, so callers have to test for a
// value first.
std::optional<bool> Variant::ToBool() const
{
    Variant v;
    if (FAILED(ChangeType(VT_BOOL, v)))
        return std::nullopt;
    return v.Bool();
}

// An empty variant gives an empty string, null gives nullopt.
std::optional<CString> Variant::ToString() const
{
    Variant v;
    if (FAILED(ChangeType(VT_BSTR, v)))
        return std::nullopt;
    return v.BstrValue().ToString();
}
