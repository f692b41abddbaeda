/*
 * Builds the byte requests of a private driver escape, sends them to one printer's driver and
 * decodes the answers. Static functions lay out each request, and the members pass it through
 * Send, where a result above 0 counts as success. CanPassThrough, MaxCuts and SendCaptionText
 * first check that the driver identifies itself, and the cut functions gain that check through
 * MaxCuts. The only state is the printer name, so answers are never carried from one call to the
 * next.
 */
#include "Lumo/print/PrinterEscape.h"

#include "Lumo/print/CutList.h"
#include "platform/PrintSystem.h"

#include <QtEndian>

namespace {

void AppendU32(QByteArray& bytes, quint32 value)
{
    char le[4];
    qToLittleEndian(value, le);
    bytes.append(le, 4);
}

// Does no bounds check of its own, so callers test the array's size before reading.
quint32 ReadU32(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// The 8 bytes of a format name, zero-padded.
QByteArray FormatField(const CString& format)
{
    // A short name is filled up with zeros, so a 3-character name gets 5 of them; a longer one is
    // cut to 8.
    QByteArray name = format.toLatin1().left(PrinterEscape::kMaxFormatName);
    name.append(PrinterEscape::kMaxFormatName - name.size(), '\0');
    return name;
}

} // namespace

const QByteArray& PrinterEscape::OwnDriverAnswer()
{
    // The explicit length leaves out the literal's terminating zero, since IsOwnDriver compares
    // exactly 16 bytes.
    static const QByteArray answer("Quillmark Driver", 16);
    return answer;
}

QByteArray PrinterEscape::Header(quint32 subCommand)
{
    QByteArray bytes;
    AppendU32(bytes, subCommand);
    bytes.append("Brackenly Escape", 16);
    return bytes;
}

QByteArray PrinterEscape::FormatRequest(quint32 subCommand, const CString& format)
{
    return Header(subCommand) + FormatField(format);
}

// Comes to 32 bytes: the 20-byte header, 8 for the format name and 4 for the length.
QByteArray PrinterEscape::PageHeaderRequest(quint32 subCommand, const CString& format, quint32 length)
{
    QByteArray bytes = FormatRequest(subCommand, format);
    AppendU32(bytes, length);
    return bytes;
}

QByteArray PrinterEscape::CaptionRequest(const CString& text)
{
    QByteArray bytes = Header(Caption);
    bytes.append(text.toLatin1());
    bytes.append('\0');
    return bytes;
}

quint32 PrinterEscape::CutPosition(float position, float offset)
{
    // Works in inches: position 1.5 with offset 0.25 gives 1.75 x 25400 = 44450. The half added
    // below turns truncation into rounding.
    const float micrometres = (position + offset) * 25400.0f;
    return static_cast<quint32>(static_cast<double>(micrometres) + 0.5);
}

// After the header come a 1, the count across x, the count across y, the positions and a closing
// 0. At most one count is non-zero, which tells the driver the direction. Two cuts across x make
// 20 + 12 + 8 + 4 = 44 bytes; an empty list makes 36.
QByteArray PrinterEscape::CutPositionsRequest(const CutList& list, float offset)
{
    const quint32 n = list.direction == CutList::DirectionNone ? 0 : static_cast<quint32>(list.positions.size());
    QByteArray bytes = Header(CutPositions);
    AppendU32(bytes, 1);
    AppendU32(bytes, list.direction == CutList::DirectionAcrossX ? n : 0);
    AppendU32(bytes, list.direction == CutList::DirectionAcrossY ? n : 0);
    for (quint32 i = 0; i < n; ++i)
        AppendU32(bytes, CutPosition(list.positions.at(static_cast<qsizetype>(i)), offset));
    AppendU32(bytes, 0);
    return bytes;
}

int PrinterEscape::Send(const QByteArray& in, QByteArray& out) const
{
    return PrintSystem::Global().DriverEscape(m_printer, kDriverEscapeCode, in, out);
}

bool PrinterEscape::IsOwnDriver() const
{
    QByteArray answer(16, '\0');
    return Send(Header(Identify), answer) > 0 && answer == OwnDriverAnswer();
}

bool PrinterEscape::CanPassThrough() const
{
    if (!IsOwnDriver())
        return false;
    // Here zero is the good answer, while the flag asked for next must be non-zero.
    QByteArray status(4, '\0');
    if (Send(Header(PassThroughStatus), status) <= 0 || status.size() < 4 || ReadU32(status, 0) != 0)
        return false;
    QByteArray flag(4, '\0');
    return Send(Header(PassThroughSupported), flag) > 0 && flag.size() >= 4 && ReadU32(flag, 0) != 0;
}

bool PrinterEscape::SupportsFormat(const CString& format) const
{
    if (format.toLatin1().size() > kMaxFormatName)
        return false;
    QByteArray flag(4, '\0');
    return Send(FormatRequest(FormatSupported, format), flag) > 0 && flag.size() >= 4 && ReadU32(flag, 0) != 0;
}

// Asks for the size first, then fetches the data into a buffer of exactly that size. A block that
// states 0 bytes comes back as an empty array, which differs from nothing.
std::optional<QByteArray> PrinterEscape::Block(const QByteArray& sizeRequest, const QByteArray& dataRequest) const
{
    QByteArray size(4, '\0');
    if (Send(sizeRequest, size) <= 0 || size.size() < 4)
        return std::nullopt;
    const quint32 n = ReadU32(size, 0);
    // The block holds its own byte count; anything shorter cannot be a block, and a size beyond
    // what anyone frames a page with (headers, not data) is a driver gone wrong.
    if (n < 4 || n > kMaxBlock)
        return std::nullopt;
    QByteArray block(static_cast<int>(n), '\0');
    if (Send(dataRequest, block) <= 0 || block.size() != static_cast<int>(n))
        return std::nullopt;
    // The first 4 bytes are the count itself, so a 12-byte block may state at most 8. The
    // subtraction cannot wrap because n is at least 4 here.
    const quint32 m = ReadU32(block, 0);
    if (m > n - 4)
        return std::nullopt;
    return block.mid(4, static_cast<int>(m));
}

std::optional<quint32> PrinterEscape::MaxCuts(int direction) const
{
    if (!IsOwnDriver())
        return std::nullopt;
    QByteArray request = Header(CutCapabilities);
    AppendU32(request, 1);
    QByteArray caps(16, '\0');
    if (Send(request, caps) <= 0 || caps.size() < 16)
        return std::nullopt;
    // The limits sit side by side in the answer: bytes 8 to 11 for x, 12 to 15 for y.
    if (direction == CutList::DirectionAcrossX)
        return ReadU32(caps, 8);
    if (direction == CutList::DirectionAcrossY)
        return ReadU32(caps, 12);
    return std::nullopt;
}

bool PrinterEscape::DriverAccepts(int direction) const
{
    if (direction != CutList::DirectionAcrossX && direction != CutList::DirectionAcrossY)
        return true;
    const std::optional<quint32> cuts = MaxCuts(direction);
    // Only a stated limit of 0 refuses; no answer at all counts as acceptance.
    return !cuts || *cuts != 0;
}

void PrinterEscape::SendCaptionText(const CString& text) const
{
    if (!IsOwnDriver())
        return;
    QByteArray answer(4, '\0');
    // Only the result of the call decides; the 4 answer bytes are not looked at.
    if (Send(Header(TakesCaptions), answer) <= 0)
        return;
    QByteArray none;
    Send(CaptionRequest(text), none);
}

void PrinterEscape::SendCutList(const CutList& list, float offset) const
{
    if (list.direction == CutList::DirectionNone) {
        SendEmptyCutList();
        return;
    }
    const std::optional<quint32> cuts = MaxCuts(list.direction);
    // A list over the limit is not shortened but left unsent: with a limit of 4, 5 positions send
    // nothing.
    if (!cuts || static_cast<quint32>(list.positions.size()) > *cuts)
        return;
    QByteArray none;
    Send(CutPositionsRequest(list, offset), none);
}

void PrinterEscape::SendEmptyCutList() const
{
    // Tests whether there is an answer, not its value, so a driver that states 0 cuts still gets
    // the empty list.
    if (!MaxCuts(CutList::DirectionAcrossX))
        return;
    QByteArray none;
    Send(CutPositionsRequest(CutList(), 0), none);
}
