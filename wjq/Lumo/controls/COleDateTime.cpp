/*
 * Turns a calendar day into the number OleDate uses and back; the status decides first whether the
 * number is read at all.
 */
#include "Lumo/controls/COleDateTime.h"

#include "Ostra/OleDate.h"

#include <QTime>

COleDateTime::COleDateTime(int year, int month, int day)
{
    const QDate date(year, month, day);
    // QDate also takes years outside 100 to 9999, so the range is checked separately; m_dt then
    // stays 0.
    if (!date.isValid() || year < 100 || year > 9999)
        m_status = invalid;
    else
        m_dt = OleDate::FromDateTime(date);
}

COleDateTime COleDateTime::Invalid()
{
    COleDateTime date;
    date.m_status = invalid;
    return date;
}

COleDateTime COleDateTime::Null()
{
    COleDateTime date;
    date.m_status = null;
    return date;
}

QDate COleDateTime::GetDate() const
{
    QDate date;
    QTime time;
    if (m_status != valid || !OleDate::ToDateTime(m_dt, date, time))
        return QDate();
    return date;
}

Variant COleDateTime::ToVariant() const
{
    switch (m_status) {
    case valid: return Variant::FromDate(m_dt);
    case null: return Variant::Null();
    default: return Variant();
    }
}
