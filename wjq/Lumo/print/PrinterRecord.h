#pragma once
// One printer with the options (device mode) that the operator set for it and an optional colour
// profile of its own, as the print configuration keeps it. Settings (a section given by the
// caller, each value name after a caller-given prefix):
//   "Name"        REG_SZ      the printer name
//   "DevMode"     REG_BINARY  the device mode (platform/DevMode.h); no bytes when there is none
//   "ICMProfile"  REG_SZ      the record's own profile; only while it has one

#include "platform/WinTypes.h"

#include <QByteArray>
#include <optional>

class QWidget;
class Registry;

class PrinterRecord
{
public:
    explicit PrinterRecord(const CString& printerName = CString());
    PrinterRecord(const PrinterRecord& other);
    PrinterRecord& operator=(const PrinterRecord& other);
    ~PrinterRecord();

    // The printer name as the spooler knows it (a local name, or \\server\printer).
    CString name;
    // The colour profile chosen for this printer (a name relative to the colour directory or a
    // full path), empty when none was chosen.
    CString icmProfile;

    // The record can be read as its name.
    operator const CString&() const { return name; }

    // The device-mode bytes (dmSize + dmDriverExtra of them), empty when the record has none.
    const QByteArray& GetDevMode() const { return m_devMode; }
    // dmSize + dmDriverExtra; 0 without a device mode.
    int GetDevModeSize() const { return m_devMode.size(); }
    bool HasDevMode() const { return !m_devMode.isEmpty(); }
    // Takes a device mode that DevMode::Parse accepts (bytes after its stated size are dropped);
    // false, and the record unchanged, for any other bytes. Empty bytes remove the device mode.
    bool SetDevMode(const QByteArray& bytes);
    void ClearDevMode() { m_devMode.clear(); }

    // The driver's document properties: the printer's options, with prompt in the options dialog.
    // False when the printer cannot be opened or its driver fails; a cancelled dialog keeps the
    // device mode and is no failure.
    bool EditDocumentProperties(QWidget* owner, bool prompt);
    // The driver's default device mode, for a record that has none.
    bool FetchDevMode() { return EditDocumentProperties(nullptr, false); }
    // The options dialog, for the setup dialog's "Pr&operties" button.
    bool ShowProperties(QWidget* owner) { return EditDocumentProperties(owner, true); }

    // The record's own profile when it has one, else GetDefaultIcmProfile().
    CString GetIcmProfile() const;
    // The profile that the printer's driver associates with the record's device mode, as a name
    // relative to the colour directory where it lies there; empty when the printer is not known
    // or has none.
    CString GetDefaultIcmProfile() const;
    void SetIcmProfile(const CString& profile) { icmProfile = profile; }
    void ClearIcmProfile() { icmProfile.clear(); }

    // Reads the record from a section of the settings (see above). A stored device mode that is
    // damaged (too short for its stated sizes, unknown field bits, values out of range, option
    // lines that do not read) is not used: the operator is told, and the record takes the
    // printer's default instead (none when the printer is not known).
    void Load(const Registry& registry, const CString& section, const CString& prefix = CString());

private:
    QByteArray m_devMode;
};

// Writes "Name", "DevMode" (GetDevModeSize() bytes) and "ICMProfile" (deleted when the record has
// no profile of its own).
void SavePrinterRecord(Registry& registry, const PrinterRecord& record, const CString& section,
                       const CString& prefix = CString());

// The network form of a printer name: "\\" + the computer's name in upper case + "\" + the name.
// An empty name, or one that begins with two backslashes, comes back unchanged; without a
// computer name the local one is taken (empty when it is longer than 15 characters).
CString MakeUncPrinterName(const CString& printerName, const std::optional<CString>& computerName = std::nullopt);

// True when the name of the printer's driver (its make and model) contains "(Z)" (case matters).
// Such drivers get one document per page and their orientation as the paper preference.
bool IsZDriver(const CString& printerName);

// True when the printer's driver is one of our own make: it answers the identification request of
// the private escape (PrinterEscape.h) with the expected answer.
bool IsOwnDriver(const CString& printerName);
