/*
 * Turns a DevMode into its byte record and back. ToBytes writes the fixed header and appends the
 * options as text lines; Parse takes the same layout apart and refuses a record that breaks its
 * rules. The two are not equally strict: ToBytes writes the numeric fields as they stand, so a
 * value out of range shows only when the record is parsed again. Both share the offsets and the
 * little-endian accessors below, which do no bounds checks, so sizes must be checked before a
 * field is read.
 */
#include "platform/DevMode.h"

#include <QtEndian>

namespace {

constexpr int kOffSpecVersion = 0;
constexpr int kOffSize = 2;
constexpr int kOffDriverExtra = 4;
constexpr int kOffReserved = 6;
constexpr int kOffFields = 8;
constexpr int kOffOrientation = 12;
constexpr int kOffPaperSize = 14;
constexpr int kOffPaperLength = 16;
constexpr int kOffPaperWidth = 18;
constexpr int kOffCopies = 20;
constexpr int kOffPrintQuality = 22;
constexpr int kOffFormName = 24;

WORD GetWord(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }
short GetShort(const QByteArray& b, int at) { return qFromLittleEndian<qint16>(b.constData() + at); }
DWORD GetDword(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
void PutWord(QByteArray& b, int at, WORD v) { qToLittleEndian<quint16>(v, b.data() + at); }
void PutShort(QByteArray& b, int at, short v) { qToLittleEndian<qint16>(v, b.data() + at); }
void PutDword(QByteArray& b, int at, DWORD v) { qToLittleEndian<quint32>(v, b.data() + at); }

bool CarriedName(const QString& name)
{
    // Parse splits a line at its first '=', so a name must not hold one. A value may: "a=b=c"
    // reads back as name "a" and value "b=c".
    return !name.isEmpty() && !name.contains(QLatin1Char('=')) && !name.contains(QLatin1Char('\n')) &&
           !name.contains(QLatin1Char('\r')) && !name.contains(QChar(0));
}

bool CarriedValue(const QString& value)
{
    return !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r')) && !value.contains(QChar(0));
}

// Returns false in each case, so a check can report its reason and leave Parse in one statement.
bool Fail(QString* why, const char* reason)
{
    if (why)
        *why = QString::fromLatin1(reason);
    return false;
}

} // namespace

QByteArray DevMode::ToBytes() const
{
    QByteArray extra;
    for (const auto& [name, value] : options)
    {
        if (!CarriedName(name) || !CarriedValue(value))
            continue;
        extra += name.toUtf8() + '=' + value.toUtf8() + '\n';
    }
    // The header states this length in 16 bits. Options that do not fit are dropped as a whole,
    // since a cut could end in the middle of a line.
    if (extra.size() > 0xFFFF)
        extra.clear();

    // The zero fill also supplies the padding and the closing NUL of the form name.
    QByteArray b(kHeaderSize, '\0');
    PutWord(b, kOffSpecVersion, kSpecVersion);
    PutWord(b, kOffSize, kHeaderSize);
    PutWord(b, kOffDriverExtra, static_cast<WORD>(extra.size()));
    PutWord(b, kOffReserved, 0);
    PutDword(b, kOffFields, fields);
    PutShort(b, kOffOrientation, orientation);
    PutShort(b, kOffPaperSize, paperSize);
    PutShort(b, kOffPaperLength, paperLength);
    PutShort(b, kOffPaperWidth, paperWidth);
    PutShort(b, kOffCopies, copies);
    PutShort(b, kOffPrintQuality, printQuality);
    // One unit stays free for the NUL: of a name of 40 units, the first 31 are written.
    const int units = std::min<int>(formName.size(), kFormNameUnits - 1);
    for (int i = 0; i < units; ++i)
        PutWord(b, kOffFormName + 2 * i, formName.at(i).unicode());
    return b + extra;
}

int DevMode::StatedSize(const QByteArray& bytes)
{
    // The second size ends at byte 6, so six bytes are enough here.
    if (bytes.size() < kOffDriverExtra + 2)
        return -1;
    return GetWord(bytes, kOffSize) + GetWord(bytes, kOffDriverExtra);
}

bool DevMode::Parse(const QByteArray& bytes, DevMode& out, QString* why)
{
    const int stated = StatedSize(bytes);
    if (stated < 0)
        return Fail(why, "too short for its sizes");
    if (GetWord(bytes, kOffSpecVersion) != kSpecVersion)
        return Fail(why, "not a device mode of this program");
    if (GetWord(bytes, kOffSize) != kHeaderSize)
        return Fail(why, "header of the wrong size");
    // The header size was found to be 88 above, so from here on at least 88 bytes exist and the
    // fixed offsets can be read. Bytes beyond the stated size are allowed and ignored.
    if (bytes.size() < stated)
        return Fail(why, "shorter than its sizes state");
    if (GetWord(bytes, kOffReserved) != 0)
        return Fail(why, "reserved field in use");

    // Filled apart from out, so that a refusal further down leaves the caller's record unchanged.
    DevMode dm;
    dm.fields = GetDword(bytes, kOffFields);
    if ((dm.fields & ~kKnownFields) != 0)
        return Fail(why, "unknown field bits");
    dm.orientation = GetShort(bytes, kOffOrientation);
    dm.paperSize = GetShort(bytes, kOffPaperSize);
    dm.paperLength = GetShort(bytes, kOffPaperLength);
    dm.paperWidth = GetShort(bytes, kOffPaperWidth);
    dm.copies = GetShort(bytes, kOffCopies);
    dm.printQuality = GetShort(bytes, kOffPrintQuality);
    // A value is checked only when its bit is set; otherwise it is taken over as it is.
    if ((dm.fields & DM_ORIENTATION) && dm.orientation != DMORIENT_PORTRAIT && dm.orientation != DMORIENT_LANDSCAPE)
        return Fail(why, "bad orientation");
    if ((dm.fields & DM_PAPERSIZE) && dm.paperSize <= 0)
        return Fail(why, "bad paper id");
    if ((dm.fields & DM_PAPERLENGTH) && dm.paperLength <= 0)
        return Fail(why, "bad paper length");
    if ((dm.fields & DM_PAPERWIDTH) && dm.paperWidth <= 0)
        return Fail(why, "bad paper width");
    if ((dm.fields & DM_COPIES) && (dm.copies < 1 || dm.copies > 9999))
        return Fail(why, "bad number of copies");
    if ((dm.fields & DM_PRINTQUALITY) && dm.printQuality <= 0)
        return Fail(why, "bad resolution");

    int units = 0;
    while (units < kFormNameUnits && GetWord(bytes, kOffFormName + 2 * units) != 0)
        ++units;
    // All 32 units in use means that there is no closing NUL.
    if (units == kFormNameUnits)
        return Fail(why, "form name without an end");
    for (int i = units; i < kFormNameUnits; ++i)
        if (GetWord(bytes, kOffFormName + 2 * i) != 0)
            return Fail(why, "form name with data after its end");
    for (int i = 0; i < units; ++i)
        dm.formName += QChar(GetWord(bytes, kOffFormName + 2 * i));

    const QByteArray extra = bytes.mid(kHeaderSize, stated - kHeaderSize);
    // The loop below relies on this: with a line end at the very end, indexOf finds one for each
    // line. For "a=1\nb=2\n" the ends are 3 and 7, and from stops at 8, the size.
    if (!extra.isEmpty() && !extra.endsWith('\n'))
        return Fail(why, "option lines without their end");
    int from = 0;
    while (from < extra.size())
    {
        const int end = extra.indexOf('\n', from);
        const QByteArray line = extra.mid(from, end - from);
        from = end + 1;
        const int eq = line.indexOf('=');
        // Position 0 is an empty name and -1 a line without '='.
        if (eq <= 0 || line.contains('\0') || line.contains('\r'))
            return Fail(why, "bad option line");
        const QString name = QString::fromUtf8(line.left(eq));
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        // Decoding replaces malformed bytes, so text that was not UTF-8 differs when encoded
        // again.
        if (name.toUtf8() != line.left(eq) || value.toUtf8() != line.mid(eq + 1))
            return Fail(why, "option line that is not UTF-8");
        dm.options.emplace_back(name, value);
    }
    out = std::move(dm);
    return true;
}

QString DevMode::Option(const QString& name) const
{
    // The first entry wins if a parsed record holds a name twice. A stored empty value looks the
    // same as an unset option.
    for (const auto& [n, v] : options)
        if (n == name)
            return v;
    return QString();
}

void DevMode::SetOption(const QString& name, const QString& value)
{
    for (auto it = options.begin(); it != options.end(); ++it)
    {
        if (it->first != name)
            continue;
        // The method returns straight after the erase, because the iterator is no longer valid.
        if (value.isEmpty())
            options.erase(it);
        else
            it->second = value;
        return;
    }
    if (!value.isEmpty())
        options.emplace_back(name, value);
}
