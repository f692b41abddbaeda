#include "Ostra/Windows1252.h"

#include <QTextCodec>
#include <cstring>

namespace {

QTextCodec* Codec()
{
    // Qt keeps codecs for the life of the process; looking it up once saves a name search per string.
    static QTextCodec* const codec = QTextCodec::codecForName("Windows-1252");
    return codec;
}

} // namespace

CString Windows1252::Decode(const char* bytes, int size)
{
    if (!bytes || size <= 0)
        return CString();
    if (const void* zero = std::memchr(bytes, 0, static_cast<size_t>(size)))
        size = static_cast<int>(static_cast<const char*>(zero) - bytes);
    // Plain ASCII is the common case and reads the same in every code page; the codec is slow
    // for it.
    bool ascii = true;
    for (int i = 0; i < size && ascii; ++i)
        ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
    if (ascii)
        return CString::fromLatin1(bytes, size);
    return Codec()->toUnicode(bytes, size);
}

QByteArray Windows1252::Encode(const CString& text)
{
    return Codec()->fromUnicode(text);
}
