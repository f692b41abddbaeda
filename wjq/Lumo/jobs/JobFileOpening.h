#pragma once
// The opening that every job file starts with: the magic "@bqx@", the kind as an archive string
// and the schema word. In a compound job it begins the "@Header" stream, in a flat spool job the
// file itself.

#include "platform/WinTypes.h"
#include <QLatin1String>

class Archive;

// The kind texts, compared case-sensitively. The lengths are spelled out: the constructor that
// counts them is no constant expression for every compiler.
inline constexpr QLatin1String kJobKindPrint("<print>", 7);
inline constexpr QLatin1String kJobKindSpool("<spool>", 7);

// The schema word's major version (its high byte).
constexpr int SchemaMajor(WORD schema) { return schema >> 8; }

// Reads magic, kind and schema word. Returns false when the magic is not ours or the kind is not
// kind; then schema is not read. A short read or a malformed kind string raises the archive's
// exceptions (Archive::EndOfFile, Archive::BadSchema), which the readers turn into "not a job".
bool ReadJobFileOpening(Archive& ar, const CString& kind, WORD& schema);
