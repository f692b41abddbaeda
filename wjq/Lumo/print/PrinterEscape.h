#pragma once
// The private escape of the printer drivers of our own make, on a printer: every request starts
// with a 20-byte header (sub-command, then the 16 characters "Brackenly Escape"), little-endian.
// Through it the program learns whether a driver is one of ours, asks for pass-through
// capabilities and framing blocks, and hands over the caption and the cut positions of the coming
// sheet. A driver that does not know the escape answers 0 or less; the program then treats the
// printer as any other. Nothing is cached: each operation asks the driver afresh.

#include "platform/WinTypes.h"

#include <QByteArray>
#include <optional>

class CutList;

class PrinterEscape
{
public:
    enum SubCommand : quint32 {
        Identify = 0,
        PassThroughStatus = 16,
        PassThroughSupported = 32,
        FormatSupported = 33,
        DocumentHeaderSize = 34,
        DocumentHeader = 35,
        PageHeaderSize = 36,
        PageHeader = 37,
        PageTrailerSize = 38,
        PageTrailer = 39,
        TakesCaptions = 48,
        Caption = 49,
        CutCapabilities = 64,
        CutPositions = 65,
    };
    // What a driver of ours answers to Identify.
    static const QByteArray& OwnDriverAnswer();
    static constexpr int kMaxFormatName = 8;
    // The largest framing block a driver may ask for.
    static constexpr quint32 kMaxBlock = 1u << 20;

    explicit PrinterEscape(const CString& printer) : m_printer(printer) {}

    // The request header of a sub-command.
    static QByteArray Header(quint32 subCommand);
    // The requests whose layout carries more than the header.
    static QByteArray FormatRequest(quint32 subCommand, const CString& format); // 33; 36 and 37 add a length
    static QByteArray PageHeaderRequest(quint32 subCommand, const CString& format, quint32 length);
    static QByteArray CaptionRequest(const CString& text);
    // The cut positions of list moved by offset inches (n = 0 for an empty list).
    static QByteArray CutPositionsRequest(const CutList& list, float offset);
    // A position in micrometres: (position + offset) x 25400 + 0.5, truncated.
    static quint32 CutPosition(float position, float offset);

    // Sends a request; out is sized by the caller. The driver's answer (> 0 is success).
    int Send(const QByteArray& in, QByteArray& out) const;

    bool IsOwnDriver() const;
    bool CanPassThrough() const;
    // False for names of more than 8 characters, without asking.
    bool SupportsFormat(const CString& format) const;
    // The block of a size and a data sub-command (34/35, 36/37, 38/39): the m bytes that the block
    // states, or nothing when a call fails or the block states more than it holds.
    std::optional<QByteArray> Block(const QByteArray& sizeRequest, const QByteArray& dataRequest) const;
    // The largest number of cuts across x (direction 1) or y (2); nothing when the driver is not
    // ours or does not answer.
    std::optional<quint32> MaxCuts(int direction) const;
    // The cut capability test of paper selection: true for direction 0, a driver that is not ours
    // or does not answer, and any direction other than 1 and 2; else whether it can cut at all.
    bool DriverAccepts(int direction) const;

    // Caption and cut positions of the coming sheet; failures are ignored.
    void SendCaptionText(const CString& text) const;
    void SendCutList(const CutList& list, float offset) const;
    void SendEmptyCutList() const;

private:
    CString m_printer;
};
