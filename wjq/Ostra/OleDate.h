#pragma once
// The system's DATE: days since 1899-12-30 midnight as a double. The whole part counts days (negative
// before that day); the fraction's magnitude is the time of day, so -1.25 is 1899-12-29 06:00.
// Dates carry no time zone: they are wall-clock times.

#include "platform/WinTypes.h"
#include <QDate>
#include <QDateTime>
#include <QTime>

class OleDate
{
public:
    // The range the system takes: 0100-01-01 to 9999-12-31 23:59:59.
    static constexpr DATE Min = -657434.0;
    static constexpr DATE Max = 2958465.99999;

    // The DATE of a wall-clock date and time (an invalid time counts as midnight).
    static DATE FromDateTime(const QDate& date, const QTime& time = QTime(0, 0));
    static DATE FromDateTime(const QDateTime& when) { return FromDateTime(when.date(), when.time()); }
    // The date and time (to the millisecond) of a DATE; false, leaving both alone, outside the range.
    static bool ToDateTime(DATE value, QDate& date, QTime& time);
    // As a local wall-clock QDateTime; invalid outside the range.
    static QDateTime ToDateTime(DATE value);
};
