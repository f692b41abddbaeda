#pragma once
// Holds one reference of an interface and releases it when it goes.

#include "Lumo/foundation/IUnknown.h"

#include <utility>

template <class T>
class ComPtr
{
public:
    ComPtr() = default;
    // Takes over a reference that the caller owns (a new object, or one from QueryInterface).
    static ComPtr Attach(T* object)
    {
        ComPtr p;
        p.m_p = object;
        return p;
    }
    // Asks from for T (by T::kIid); null when it does not have it. hr (when given) gets the result.
    template <class U>
    static ComPtr QueryFrom(U* from, HRESULT* hr = nullptr)
    {
        ComPtr p;
        HRESULT result = E_NOINTERFACE;
        if (from)
            result = from->QueryInterface(T::kIid, reinterpret_cast<void**>(&p.m_p));
        if (FAILED(result))
            p.m_p = nullptr;
        if (hr)
            *hr = result;
        return p;
    }

    ComPtr(const ComPtr& other) : m_p(other.m_p)
    {
        if (m_p)
            m_p->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(m_p, other.m_p);
        return *this;
    }
    ~ComPtr() { Reset(); }

    void Reset()
    {
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};
