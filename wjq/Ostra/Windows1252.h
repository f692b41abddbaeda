#pragma once
// 8-bit text of archives and client blocks is Windows-1252 whatever the user's locale is, as it was
// on the systems that wrote it.

#include "platform/WinTypes.h"
#include <QByteArray>

class Windows1252
{
public:
    // The text of size bytes; a zero byte ends it.
    static CString Decode(const char* bytes, int size);
    static CString Decode(const QByteArray& bytes) { return Decode(bytes.constData(), bytes.size()); }
    // The bytes of text; characters that the code page lacks become '?'.
    static QByteArray Encode(const CString& text);
};
