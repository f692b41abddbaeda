/*
 * Identities are made by passing 16 bytes through the general Base64 encoder and reshaping its
 * text, and are archived as that text behind a schema number. Random and fixed bytes take the same
 * path through ObjectIDFromBytes, so both give the same form.
 */
#include "Ostra/ObjectID.h"

#include "Ostra/Archive.h"
#include "Ostra/Guid.h"

CString NewObjectID()
{
    const auto bytes = Guid::Create().ToBytes();
    return ObjectIDFromBytes(bytes.data());
}

CString ObjectIDFromBytes(const BYTE bytes[16])
{
    std::string text = Base64Encode(bytes, 16, false);
    // Sixteen bytes are five groups of three and one byte over: 20 digits, 2 more and "==", which
    // leaves 22.
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    // '+' stays as it is, so the encoder's urlSafe alphabet would give different text for the same
    // bytes.
    for (char& c : text)
        if (c == '/')
            c = '-';
    return CString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

std::string Base64Encode(const BYTE* data, unsigned length, bool urlSafe)
{
    static const char kStandard[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static const char kUrlSafe[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const char* alphabet = urlSafe ? kUrlSafe : kStandard;
    std::string out;
    out.reserve((static_cast<size_t>(length) + 2) / 3 * 4);
    unsigned i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned group = unsigned(data[i]) << 16 | unsigned(data[i + 1]) << 8 | data[i + 2];
        out += alphabet[group >> 18 & 63];
        out += alphabet[group >> 12 & 63];
        out += alphabet[group >> 6 & 63];
        out += alphabet[group & 63];
    }
    // Missing bytes count as zero bits: a lone 0xFF gives digits 63 and 48, written "/w==".
    if (length - i == 1) {
        const unsigned group = unsigned(data[i]) << 16;
        out += alphabet[group >> 18 & 63];
        out += alphabet[group >> 12 & 63];
        out += "==";
    } else if (length - i == 2) {
        const unsigned group = unsigned(data[i]) << 16 | unsigned(data[i + 1]) << 8;
        out += alphabet[group >> 18 & 63];
        out += alphabet[group >> 12 & 63];
        out += alphabet[group >> 6 & 63];
        out += '=';
    }
    return out;
}

void WriteObjectID(Archive& ar, const CString& id)
{
    ar.WriteSchema(0x0100).WriteString(id);
}

void ReadObjectID(Archive& ar, CString& id)
{
    // Only the high byte is compared: 0x0105 is accepted, 0x0200 is not.
    if (ar.ReadSchema() >> 8 != 1)
        ARCHIVE_THROW_BAD_SCHEMA();
    ar.ReadString(id);
}
