#pragma once
// Shared by the fuzz targets: the bytes as Qt and archive types, and a headless Qt for the targets
// that decode or draw pictures.

#include "Ostra/ArchiveMemory.h"
#include "Ostra/ArchiveStream.h"
#include "Ostra/MemoryStream.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>

namespace FuzzSupport
{
inline QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size));
}

// One Qt application for the whole run (pictures, fonts and painters want one).
inline void EnsureQt()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

// Runs read over the bytes twice: on a fixed memory archive and on an archive over a stream, the
// two media the records come on. Archive exceptions are the readers' documented failures.
inline void OnBothMedia(const QByteArray& bytes, const std::function<void(Archive&)>& read)
{
    try
    {
        QByteArray copy = bytes;
        ArchiveMemory memory(copy.data(), static_cast<unsigned>(copy.size()));
        read(memory);
    }
    catch (const Archive::Exception&)
    {
    }
    try
    {
        ArchiveStream stream(std::make_shared<MemoryStream>(bytes));
        read(stream);
    }
    catch (const Archive::Exception&)
    {
    }
}

// A record that was read whole must write, read back and write again to the same bytes; aborts
// otherwise. write(Archive&, const T&) and read(Archive&, T&) are the record's archive functions.
template <class T, class Write, class Read>
void ExpectStableRoundTrip(const T& record, Write write, Read read)
{
    const auto written = [&write](const T& value) {
        ArchiveMemory ar(4000);
        write(ar, value);
        return ar.Bytes();
    };
    const QByteArray once = written(record);
    QByteArray copy = once;
    ArchiveMemory back(copy.data(), static_cast<unsigned>(copy.size()));
    T again;
    read(back, again);
    if (written(again) != once)
        std::abort();
}
} // namespace FuzzSupport

// Leaks inside system libraries that are not ours to fix (as tests/lsan.supp). Each target is one
// source file, so this header is included once per program.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libglib-2.0\nleak:libgobject-2.0\nleak:libQt5Gui\nleak:libQt5Widgets\n"
           "leak:libQt5Core\nleak:libcups\nleak:libgsf\nleak:libqoffscreen\n";
}
