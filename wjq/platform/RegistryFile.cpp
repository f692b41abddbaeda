#include "platform/RegistryFile.h"

#include "platform/RegistryStore.h"

#include <QTextCodec>
#include <QtEndian>

const char* const RegistryFile::kHeader = "; Quillmark settings";

namespace {

// Hex values are wrapped like a registry export: no line longer than about 80 characters.
constexpr int kWrapColumn = 76;

bool DecodeUtf8(const QByteArray& bytes, QString& text)
{
    QTextCodec* codec = QTextCodec::codecForMib(106); // UTF-8
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    text = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

// Reads a quoted text with \\ and \" escaped, starting at s[pos] == '"'; pos ends after the
// closing quote.
bool ParseQuoted(const QByteArray& s, int& pos, QString& text)
{
    if (pos >= s.size() || s[pos] != '"')
        return false;
    QByteArray bytes;
    for (++pos; pos < s.size(); ++pos) {
        const char c = s[pos];
        if (c == '"') {
            ++pos;
            return DecodeUtf8(bytes, text);
        }
        if (c == '\\') {
            if (pos + 1 >= s.size() || (s[pos + 1] != '\\' && s[pos + 1] != '"'))
                return false;
            bytes.append(s[++pos]);
        } else {
            bytes.append(c);
        }
    }
    return false;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// 1 to maxDigits hex digits, the whole of s.
bool ParseHexNumber(const QByteArray& s, int maxDigits, quint32& value)
{
    if (s.isEmpty() || s.size() > maxDigits)
        return false;
    value = 0;
    for (char c : s) {
        const int d = HexDigit(c);
        if (d < 0)
            return false;
        value = value * 16 + static_cast<quint32>(d);
    }
    return true;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// "00,01,ff": bytes of one or two hex digits separated by commas, blanks allowed around each;
// empty is no bytes. Read in place: a value of a megabyte makes no piece per byte.
bool ParseHexBytes(const QByteArray& s, QByteArray& data)
{
    data.clear();
    const char* p = s.constData();
    const char* const end = p + s.size();
    while (p < end && IsBlank(*p))
        ++p;
    if (p == end)
        return true;
    data.reserve(int((end - p) / 3 + 1));
    for (;;) {
        while (p < end && IsBlank(*p))
            ++p;
        const int high = p < end ? HexDigit(*p) : -1;
        if (high < 0)
            return false;
        ++p;
        int byte = high;
        if (p < end && HexDigit(*p) >= 0)
            byte = byte * 16 + HexDigit(*p++);
        data.append(static_cast<char>(byte));
        while (p < end && IsBlank(*p))
            ++p;
        if (p == end)
            return true;
        if (*p++ != ',')
            return false;
    }
}

struct ParsedValue
{
    QString name;
    DWORD type = REG_NONE;
    QByteArray data;
};

QByteArray StringData(const QString& text)
{
    QByteArray data((text.size() + 1) * 2, Qt::Uninitialized);
    for (int i = 0; i <= text.size(); ++i)
        qToLittleEndian<quint16>(i < text.size() ? text.at(i).unicode() : 0, data.data() + 2 * i);
    return data;
}

// One value line (continuations already joined): "Name"=... or @=...
bool ParseValue(const QByteArray& line, ParsedValue& out)
{
    int pos = 0;
    if (line.startsWith('@')) {
        out.name.clear();
        pos = 1;
    } else if (!ParseQuoted(line, pos, out.name)) {
        return false;
    }
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
    if (pos >= line.size() || line[pos] != '=')
        return false;
    const QByteArray value = line.mid(pos + 1).trimmed();
    if (value.startsWith('"')) {
        int vpos = 0;
        QString text;
        if (!ParseQuoted(value, vpos, text) || vpos != value.size())
            return false;
        out.type = REG_SZ;
        out.data = StringData(text);
        return true;
    }
    const int colon = value.indexOf(':');
    if (colon < 0)
        return false;
    const QByteArray form = value.left(colon).toLower();
    const QByteArray rest = value.mid(colon + 1);
    if (form == "dword") {
        quint32 number = 0;
        if (!ParseHexNumber(rest.trimmed(), 8, number))
            return false;
        out.type = REG_DWORD;
        out.data = QByteArray(4, Qt::Uninitialized);
        qToLittleEndian<quint32>(number, out.data.data());
        return true;
    }
    if (form == "hex") {
        out.type = REG_BINARY;
    } else if (form.startsWith("hex(") && form.endsWith(')')) {
        quint32 type = 0;
        if (!ParseHexNumber(form.mid(4, form.size() - 5), 8, type))
            return false;
        out.type = type;
    } else {
        return false;
    }
    return ParseHexBytes(rest, out.data);
}

// Whether a REG_SZ's bytes can be written as "text" and read back to the same bytes: UTF-16LE
// ending in one NUL, without other control characters or broken surrogates.
bool PrintableString(const QByteArray& data, QString& text)
{
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    const int units = data.size() / 2 - 1;
    if (qFromLittleEndian<quint16>(data.constData() + 2 * units) != 0)
        return false;
    text = QString(units, Qt::Uninitialized);
    for (int i = 0; i < units; ++i) {
        const quint16 unit = qFromLittleEndian<quint16>(data.constData() + 2 * i);
        if (unit < 0x20)
            return false;
        text[i] = QChar(unit);
    }
    QString back;
    return DecodeUtf8(text.toUtf8(), back) && back == text;
}

QByteArray Quoted(const QString& text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size() + 2);
    out.append('"');
    for (char c : utf8) {
        if (c == '\\' || c == '"')
            out.append('\\');
        out.append(c);
    }
    out.append('"');
    return out;
}

void WriteValue(const RegValue& value, QByteArray& out)
{
    QByteArray line = value.name.isEmpty() ? QByteArray("@") : Quoted(value.name);
    line.append('=');
    QString text;
    if (value.type == REG_SZ && PrintableString(value.data, text)) {
        out.append(line).append(Quoted(text)).append('\n');
        return;
    }
    if (value.type == REG_DWORD && value.data.size() == 4) {
        out.append(line).append("dword:").append(QByteArray::number(qFromLittleEndian<quint32>(value.data.constData()), 16)
                                     .rightJustified(8, '0'))
            .append('\n');
        return;
    }
    if (value.type == REG_BINARY)
        line.append("hex:");
    else
        line.append("hex(").append(QByteArray::number(value.type, 16)).append("):");
    static const char digits[] = "0123456789abcdef";
    int column = line.size();
    for (int i = 0; i < value.data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(value.data[i]);
        line.append(digits[byte >> 4]).append(digits[byte & 15]);
        column += 2;
        if (i + 1 < value.data.size()) {
            line.append(',');
            ++column;
            if (column >= kWrapColumn) {
                line.append("\\\n  ");
                column = 2;
            }
        }
    }
    out.append(line).append('\n');
}

// Lines kept as they were read: one line, or a value with the lines that continued it. The reader
// takes a carriage return before the line feed off every line, so a line that itself ends in one
// gets one more. A kept value that still ends in a continuation was cut off from what follows (by
// an empty line, a value, the end of the file); an empty line after it keeps it so, or it would
// join the next kept line on the next load.
void AppendKeptLine(const QByteArray& kept, QByteArray& out)
{
    const QList<QByteArray> lines = kept.split('\n');
    for (const QByteArray& line : lines) {
        out.append(line);
        if (line.endsWith('\r'))
            out.append('\r');
        out.append('\n');
    }
    if (lines.last().trimmed().endsWith('\\'))
        out.append('\n');
}

void WriteKey(const RegNode& node, const QString& path, QByteArray& out)
{
    if (!node.values.empty() || !node.unreadLines.isEmpty() || node.children.isEmpty()) {
        out.append("\n[").append(path.toUtf8()).append("]\n");
        for (const RegValue& value : node.values)
            WriteValue(value, out);
        for (const QByteArray& line : node.unreadLines)
            AppendKeptLine(line, out);
    }
    for (const auto& child : node.children)
        WriteKey(*child, path + QLatin1Char('\\') + child->name, out);
}

// [HKEY_CURRENT_USER\A\B]: the key, created as needed; null for another root or a bad path.
std::shared_ptr<RegNode> ParseHeader(const QByteArray& trimmed, RegistryStore& store)
{
    if (!trimmed.endsWith(']') || trimmed.size() < 2)
        return nullptr;
    QString path;
    if (!DecodeUtf8(trimmed.mid(1, trimmed.size() - 2), path))
        return nullptr;
    const int slash = path.indexOf(QLatin1Char('\\'));
    const QString rootName = slash < 0 ? path : path.left(slash);
    if (rootName.compare(QLatin1String(RegistryStore::RootName(RegRoot::CurrentUser)), Qt::CaseInsensitive) != 0)
        return nullptr;
    std::shared_ptr<RegNode> node;
    const QString rest = slash < 0 ? QString() : path.mid(slash + 1);
    if (slash >= 0 && rest.isEmpty())
        return nullptr;
    if (store.Resolve(store.Root(RegRoot::CurrentUser), rest, true, node, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return node;
}

bool StartsValue(const QByteArray& trimmed)
{
    return trimmed.startsWith('"') || trimmed.startsWith('@');
}

} // namespace

void RegistryFile::Parse(const QByteArray& text, RegistryStore& store)
{
    QList<QByteArray> lines = text.split('\n');
    // The line feed that ends the last line starts no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (!lines.isEmpty() && lines.first().startsWith("\xEF\xBB\xBF"))
        lines.first().remove(0, 3);
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);

    enum class Mode { Leading, InKey, Orphan };
    Mode mode = Mode::Leading;
    std::shared_ptr<RegNode> current;
    auto unread = [&]() -> QList<QByteArray>& {
        return mode == Mode::InKey ? current->unreadLines : store.leadingLines;
    };

    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray& raw = lines[i];
        const QByteArray trimmed = raw.trimmed();
        if (trimmed.isEmpty() || raw == kHeader)
            continue;
        if (trimmed.startsWith('[')) {
            current = ParseHeader(trimmed, store);
            if (current) {
                mode = Mode::InKey;
            } else {
                // Values under a key we cannot name must not land in another key: the whole
                // section is kept aside.
                mode = Mode::Orphan;
                store.trailingLines.append(raw);
                ++store.loadErrors;
            }
            continue;
        }
        if (mode == Mode::Orphan) {
            store.trailingLines.append(raw);
            if (!trimmed.startsWith(';'))
                ++store.loadErrors;
            continue;
        }
        if (trimmed.startsWith(';')) {
            unread().append(raw);
            continue;
        }
        if (!StartsValue(trimmed)) {
            unread().append(raw);
            ++store.loadErrors;
            continue;
        }
        // A value, with the lines that a trailing '\' continues it onto.
        QList<QByteArray> group{raw};
        QByteArray joined = trimmed;
        while (joined.endsWith('\\') && i + 1 < lines.size()) {
            const QByteArray next = lines[i + 1].trimmed();
            if (next.isEmpty() || next.startsWith('[') || StartsValue(next))
                break;
            joined.chop(1);
            joined.append(next);
            group.append(lines[++i]);
        }
        ParsedValue value;
        if (mode == Mode::InKey && !joined.endsWith('\\') && ParseValue(joined, value)) {
            store.PutValue(*current, value.name, value.type, value.data);
        } else {
            // The group stays one entry, so the writer knows where the reader stopped joining.
            unread().append(group.join('\n'));
            ++store.loadErrors;
        }
    }
    store.dirty = false;
}

QByteArray RegistryFile::Write(const RegistryStore& store)
{
    QByteArray out(kHeader);
    out.append('\n');
    for (const QByteArray& line : store.leadingLines)
        AppendKeptLine(line, out);
    const RegNode& root = *store.Root(RegRoot::CurrentUser);
    const QString rootName = QLatin1String(RegistryStore::RootName(RegRoot::CurrentUser));
    if (!root.values.empty() || !root.unreadLines.isEmpty()) {
        out.append("\n[").append(rootName.toUtf8()).append("]\n");
        for (const RegValue& value : root.values)
            WriteValue(value, out);
        for (const QByteArray& line : root.unreadLines)
            AppendKeptLine(line, out);
    }
    for (const auto& child : root.children)
        WriteKey(*child, rootName + QLatin1Char('\\') + child->name, out);
    if (!store.trailingLines.isEmpty()) {
        out.append('\n');
        for (const QByteArray& line : store.trailingLines)
            AppendKeptLine(line, out);
    }
    return out;
}
