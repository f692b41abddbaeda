/*
 * Both directions treat a DATE as signed whole days from the epoch's Julian day plus an unsigned
 * time of day.
 */
#include "Ostra/OleDate.h"

#include <cmath>

namespace {

const qint64 kEpochJulianDay = QDate(1899, 12, 30).toJulianDay();
constexpr qint64 kMsPerDay = 86400000;

} // namespace

DATE OleDate::FromDateTime(const QDate& date, const QTime& time)
{
    const double days = static_cast<double>(date.toJulianDay() - kEpochJulianDay);
    const double fraction = time.isValid() ? time.msecsSinceStartOfDay() / static_cast<double>(kMsPerDay) : 0.0;
    // Before the epoch the time is subtracted: 1899-12-29 06:00 is -1 - 0.25.
    return days >= 0 ? days + fraction : days - fraction;
}

bool OleDate::ToDateTime(DATE value, QDate& date, QTime& time)
{
    // The negated test also rejects NaN. The slack of 0.864 seconds admits 23:59:59.5 on the last
    // day.
    if (!(value >= Min && value <= Max + 0.00001))
        return false;
    double whole = std::trunc(value);
    qint64 ms = std::llround(std::fabs(value - whole) * kMsPerDay);
    if (ms >= kMsPerDay) {
        // Rounding carried into the next day (away from the epoch for negative values).
        ms -= kMsPerDay;
        // The sign comes from value, since whole is zero for -0.9999999999.
        whole += value < 0 ? -1 : 1;
    }
    date = QDate::fromJulianDay(kEpochJulianDay + static_cast<qint64>(whole));
    time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
    return true;
}

QDateTime OleDate::ToDateTime(DATE value)
{
    QDate date;
    QTime time;
    if (!ToDateTime(value, date, time))
        return QDateTime();
    return QDateTime(date, time);
}
