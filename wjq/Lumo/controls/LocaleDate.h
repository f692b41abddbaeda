#pragma once
// Dates as text in the user's short-date format (QLocale(), the default locale) and back, for
// the grid's date cells and their editor. Months are always written as numbers and years with
// four digits, so that whatever is formatted parses back to the same day.

#include "Lumo/controls/COleDateTime.h"
#include "platform/WinTypes.h"

class QLocale;

// The order of day, month and year in a short-date format.
enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

// The order of a date format (Qt's letters, quoted literals skipped): each run of d, M or y adds
// 1, 2 or 3 to a number; 123 is day-month-year, 213 month-day-year, anything else year-month-day.
DateOrder DateOrderOfFormat(const CString& format);

// The user's short-date format and its order, read once per locale and kept.
CString LocaleShortDateFormat();
DateOrder LocaleDateOrder();

// The format that dates are written in: the short-date format with a long month name (MMMM, or
// else MMM) as a two-digit number, and a two-digit year as four digits.
CString NumericDateFormat(const CString& format);

// Reads three groups of digits in the given order; any run of other characters separates two
// groups, and a group that is full (day and month 2 digits, year 4; a year-first text shorter
// than 8 characters has a 2-digit year) goes on in the next one. A year of one or two digits
// below 20 is 20xx, from 20 to 99 19xx. The result is midnight of that day, or invalid when there
// is no such day (or no such year in 100 to 9999).
COleDateTime ParseDate(const CString& text, DateOrder order);
COleDateTime ParseLocaleDate(const CString& text);

// A valid date in the numeric form of the format, in the locale's digits; empty otherwise.
CString FormatDate(const COleDateTime& date, const CString& format, const QLocale& locale);
CString FormatLocaleDate(const COleDateTime& date);
