#pragma once
// Small helpers for the archive suites: bytes from a list, and the bytes a record writes.

#include "Ostra/ArchiveMemory.h"

#include <QByteArray>
#include <functional>
#include <initializer_list>

inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

// The bytes that write puts into a fresh growing archive.
inline QByteArray Written(const std::function<void(Archive&)>& write)
{
    ArchiveMemory ar(4000);
    write(ar);
    return ar.Bytes();
}

// Expects that the call raises Archive::Exception (or a subclass) with this HRESULT.
#define EXPECT_ARCHIVE_HRESULT(call, hr)                                                                 \
    do {                                                                                                 \
        try {                                                                                            \
            call;                                                                                        \
            ADD_FAILURE() << "no exception from " #call;                                                 \
        } catch (const Archive::Exception& e) {                                                          \
            EXPECT_EQ(static_cast<DWORD>(e.Result()), static_cast<DWORD>(hr)) << e.what();                \
        }                                                                                                \
    } while (0)
