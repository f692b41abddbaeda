#pragma once
// An amount as the controls hand it around: a Currency (ten-thousandths, see Ostra/Currency.h)
// and a status, so that an empty field and a field that is not an amount stay apart from 0.

#include "Ostra/Currency.h"
#include "Ostra/Variant.h"

class COleCurrency
{
public:
    enum CurrencyStatus { valid = 0, invalid = 1, null = 2 };

    // A valid amount of 0.
    COleCurrency() = default;
    explicit COleCurrency(Currency amount) : m_cur(amount) {}

    static COleCurrency Invalid()
    {
        COleCurrency amount;
        amount.m_status = invalid;
        return amount;
    }
    static COleCurrency Null()
    {
        COleCurrency amount;
        amount.m_status = null;
        return amount;
    }

    CurrencyStatus GetStatus() const { return m_status; }
    void SetStatus(CurrencyStatus status) { m_status = status; }
    bool IsValid() const { return m_status == valid; }
    Currency Value() const { return m_cur; }

    // A valid amount as VT_CY, a null one as VT_NULL, an invalid one as VT_EMPTY.
    Variant ToVariant() const
    {
        switch (m_status) {
        case valid: return Variant(m_cur);
        case null: return Variant::Null();
        default: return Variant();
        }
    }

    friend bool operator==(const COleCurrency& a, const COleCurrency& b)
    {
        return a.m_status == b.m_status && (a.m_status != valid || a.m_cur == b.m_cur);
    }

private:
    Currency m_cur;
    CurrencyStatus m_status = valid;
};
