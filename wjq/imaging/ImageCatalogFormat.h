#pragma once
// The catalog of a job's "@Images" storage (stream "Catalog"): the items of its layouts and the
// keys by which the job's image records name them. docs/formats.md describes it field by field;
// ImageList reads it and JobImagesWriter writes it.

#include "platform/WinTypes.h"
#include <QString>

namespace ImageCatalogFormat
{
constexpr char Magic[4] = {'Q', 'M', 'I', 'C'};
// Major 1; readers take any minor of their major (later minors only add fields at the ends of
// item bodies, which readers skip).
constexpr WORD Schema = 0x0100;
constexpr BYTE MajorVersion = 1;

constexpr BYTE KindImage = 1;
constexpr BYTE KindLayout = 2;
constexpr BYTE KindFrame = 3;

// A frame's content index when it holds nothing.
constexpr LONG NoItem = -1;

inline QString CatalogStreamName() { return QStringLiteral("Catalog"); }
inline QString ImagesStorageName() { return QStringLiteral("@Images"); }
inline QString BitmapsStorageName() { return QStringLiteral("@Bitmaps"); }

// A catalog larger than this is refused before it is read.
constexpr ULONGLONG MaxCatalogBytes = 64ull << 20;

// The fewest bytes each record can take, so counts are checked against what is left.
constexpr unsigned MinItemBytes = 1 + 4 + 32 + 4;      // kind, length, size, property count
constexpr unsigned MinPropertyBytes = 1 + 2;           // empty name, VT_EMPTY
constexpr unsigned MinChildBytes = 2 + 1 + 48 + 56 + 4; // key, name, frame, placement, index
constexpr unsigned MinNameBytes = 2 + 1 + 4;           // name, second name, index
constexpr unsigned MinEntryBytes = 1 + 4 + 1;          // key, index, preview name
} // namespace ImageCatalogFormat
