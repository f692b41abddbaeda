#pragma once
// Object identities: the persistent names of hot folders, look-up tables, packs, sets, pages and
// image files. An identity is the 22-character text of a GUID's 16 bytes in Base64 with the padding
// dropped and '/' written as '-'; identities are compared as text and nothing else is read from them.

#include "platform/WinTypes.h"
#include <string>

class Archive;

using ObjectID = CString;

// A new identity from a random GUID.
CString NewObjectID();
// The identity of 16 fixed bytes (built-in records use these for stable identities).
CString ObjectIDFromBytes(const BYTE bytes[16]);
// Base64 (RFC 4648) with '=' padding; urlSafe writes '-' and '_' for '+' and '/'.
std::string Base64Encode(const BYTE* data, unsigned length, bool urlSafe);

// The archive form: schema 0x0100, then the text as an archive string.
void WriteObjectID(Archive& ar, const CString& id);
// Any text after a schema of major 1 is taken; another major raises Archive::BadSchema, a short
// record Archive::EndOfFile.
void ReadObjectID(Archive& ar, CString& id);
