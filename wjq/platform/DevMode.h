#pragma once
// A printer's options as the settings keep them: a device mode of our own, read and written field
// by field. All numbers little-endian.
//
//   offset  size  field
//   0       2     dmSpecVersion   kSpecVersion (0x0401)
//   2       2     dmSize          size of this header: kHeaderSize (88)
//   4       2     dmDriverExtra   bytes of the driver-extra part after the header
//   6       2     reserved        0
//   8       4     dmFields        DM_* bits of the fields below that are set
//   12      2     dmOrientation   DMORIENT_PORTRAIT (1) or DMORIENT_LANDSCAPE (2)
//   14      2     dmPaperSize     paper id: a Windows paper number, or 256 + index in the printer's list
//   16      2     dmPaperLength   tenths of a millimetre
//   18      2     dmPaperWidth    tenths of a millimetre
//   20      2     dmCopies        1 to 9999
//   22      2     dmPrintQuality  dots per inch
//   24      64    dmFormName      the paper's name, 32 UTF-16 units padded with NULs
//   88      n     driver extra    CUPS options, one "name=value" line each, UTF-8, '\n' after each
//
// A device mode is the size that its header states (dmSize + dmDriverExtra); bytes after that are
// not part of it.

#include "platform/WinTypes.h"

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_FORMNAME = 0x00010000;

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;

// Modes of PrintSystem::DocumentProperties, as the driver's document properties take them.
constexpr DWORD DM_OUT_BUFFER = 2;
constexpr DWORD DM_IN_PROMPT = 4;
constexpr DWORD DM_IN_BUFFER = 8;

class DevMode
{
public:
    static constexpr WORD kSpecVersion = 0x0401;
    static constexpr WORD kHeaderSize = 88;
    static constexpr int kFormNameUnits = 32;
    static constexpr DWORD kKnownFields =
        DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_PRINTQUALITY | DM_FORMNAME;

    DWORD fields = 0;
    short orientation = DMORIENT_PORTRAIT;
    short paperSize = 0;
    short paperLength = 0;
    short paperWidth = 0;
    short copies = 1;
    short printQuality = 0;
    QString formName;
    // The CUPS options of the driver-extra part, in their order.
    std::vector<std::pair<QString, QString>> options;

    // The bytes of the record (header and driver extra). Options whose name or value cannot be
    // carried (an '=' or a line end in the name, a line end in the value, an empty name) are left
    // out; a form name is cut to 31 units.
    QByteArray ToBytes() const;

    // Reads and checks a record: the sizes (a header of ours, at least dmSize + dmDriverExtra
    // bytes), no unknown field bits, the values of the fields that are set, and the option lines.
    // Returns false and a reason (when why is given) for anything else; out is unchanged then.
    static bool Parse(const QByteArray& bytes, DevMode& out, QString* why = nullptr);

    // dmSize + dmDriverExtra as the header states them; -1 when bytes are too short to hold them.
    static int StatedSize(const QByteArray& bytes);

    // The value of an option, empty when it is not set.
    QString Option(const QString& name) const;
    // Sets (or with an empty value removes) an option, keeping the place of one already set.
    void SetOption(const QString& name, const QString& value);

    bool operator==(const DevMode&) const = default;
};
