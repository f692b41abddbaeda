#pragma once
// A date as the controls hand it around: a DATE (days since 1899-12-30, see Ostra/OleDate.h)
// and a status, so that "no date typed" and "not a date" stay apart from any real date.

#include "Ostra/Variant.h"
#include "platform/WinTypes.h"

#include <QDate>

class COleDateTime
{
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    // A valid date of 0 (1899-12-30 midnight).
    COleDateTime() = default;
    explicit COleDateTime(DATE value) : m_dt(value) {}
    // Midnight of that day; invalid when there is no such day in 0100-01-01 to 9999-12-31.
    COleDateTime(int year, int month, int day);

    static COleDateTime Invalid();
    static COleDateTime Null();

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    bool IsValid() const { return m_status == valid; }
    DATE Value() const { return m_dt; }

    // The calendar day of a valid date (its time of day is dropped); an invalid QDate otherwise.
    QDate GetDate() const;

    // A valid date as VT_DATE, a null one as VT_NULL, an invalid one as VT_EMPTY.
    Variant ToVariant() const;

    friend bool operator==(const COleDateTime& a, const COleDateTime& b)
    {
        return a.m_status == b.m_status && (a.m_status != valid || a.m_dt == b.m_dt);
    }

private:
    DATE m_dt = 0.0;
    DateTimeStatus m_status = valid;
};
