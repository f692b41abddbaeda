#pragma once
// Profile bytes built field by field for the reader's suites and the fuzz seeds: a header, a tag
// table and the tags, each tag at the next multiple of 4.

#include <QByteArray>
#include <QString>
#include <QVector>
#include <cstdint>

namespace IccProfileFixture
{
struct Tag
{
    std::uint32_t signature;
    QByteArray bytes;
};

// A whole profile of the class and colour space ("mntr", "RGB ") with the tags in table order.
QByteArray Profile(const char* profileClass, const char* colorSpace, const QVector<Tag>& tags);

// A textDescriptionType tag: the ASCII text (its count includes the zero; noAscii writes count 0)
// and the Unicode text as big-endian units with their zero (none when empty).
QByteArray DescTag(const QByteArray& ascii, const QString& unicode = QString(), bool noAscii = false);
// A textType tag with its zero.
QByteArray TextTag(const QByteArray& text);
// A multiLocalizedUnicodeType tag; each record is a language and country ("enUS") and its text.
QByteArray MlucTag(const QVector<QPair<QByteArray, QString>>& records);

// Writes a big-endian 32-bit value at offset.
void PutU32(QByteArray& bytes, int offset, std::uint32_t value);
} // namespace IccProfileFixture
