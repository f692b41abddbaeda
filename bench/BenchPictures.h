#pragma once
// Pictures that the benchmarks generate when no file is given.

#include "imaging/Bitmap.h"
#include "imaging/BitmapFormat.h"

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

// Smooth gradients with some grain, so encoders see something like a photograph.
inline QImage GeneratedPhotograph(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    unsigned state = 12345;
    for (int y = 0; y < height; ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < width; ++x, p += 3) {
            state = state * 1664525u + 1013904223u;
            const int grain = static_cast<int>(state >> 28) - 8;
            p[0] = static_cast<uchar>(std::clamp(x * 255 / width + grain, 0, 255));
            p[1] = static_cast<uchar>(std::clamp(y * 255 / height + grain, 0, 255));
            p[2] = static_cast<uchar>(std::clamp(128 + static_cast<int>(100 * std::sin(x * 0.01 + y * 0.007)) + grain, 0, 255));
        }
    }
    return image;
}

// A 6000 x 4000 photograph-like JPEG at 300 dpi written to path; false (with a message) when it
// cannot be written.
inline bool WriteGeneratedJpeg(const QString& path)
{
    Bitmap source;
    source.AttachDib(GeneratedPhotograph(6000, 4000));
    source.SetResolution(300, 300);
    if (FAILED(source.SaveFile(path, BitmapFormat::Jpeg, 0, 2))) {
        std::fprintf(stderr, "cannot write the generated picture\n");
        return false;
    }
    return true;
}

// The picture a benchmark works on: the path given on its command line, else a generated JPEG
// written into dir. Empty when the generated picture cannot be written.
inline QString InputOrGeneratedJpeg(const QString& given, const QTemporaryDir& dir)
{
    if (!given.isEmpty())
        return given;
    const QString path = dir.filePath("generated.jpg");
    return WriteGeneratedJpeg(path) ? path : QString();
}
