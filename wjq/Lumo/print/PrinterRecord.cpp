/*
 * Keeps a printer's name, options and colour profile together, and moves them between the
 * settings, the driver and the caller. Option bytes from the settings or the driver enter through
 * SetDevMode, which checks them before they replace the old ones. EditDocumentProperties gets them
 * from the driver, with or without its dialog, and Load falls back on it when stored bytes are
 * refused. The free functions at the end save a record, form network names and test which driver a
 * printer has.
 */
#include "Lumo/print/PrinterRecord.h"

#include "Lumo/print/PrinterEscape.h"
#include "Ostra/ProfilePaths.h"
#include "platform/DevMode.h"
#include "platform/MessageBox.h"
#include "platform/PrintSystem.h"
#include "platform/Registry.h"

#include <QSysInfo>

namespace {

const QString kName = QStringLiteral("Name");
const QString kDevMode = QStringLiteral("DevMode");
const QString kIcmProfile = QStringLiteral("ICMProfile");

// The local computer's name as the system's 16-character buffer holds it: empty when longer.
CString LocalComputerName()
{
    // Only the part before the first dot counts, so "press01.local" gives "press01".
    const QString host = QSysInfo::machineHostName().section(QLatin1Char('.'), 0, 0);
    return host.size() > 15 ? CString() : host;
}

} // namespace

PrinterRecord::PrinterRecord(const CString& printerName) : name(printerName) {}

PrinterRecord::PrinterRecord(const PrinterRecord& other) : PrinterRecord()
{
    *this = other;
}

PrinterRecord& PrinterRecord::operator=(const PrinterRecord& other)
{
    if (this == &other)
        return *this;
    name = other.name;
    icmProfile = other.icmProfile;
    // A buffer of its own, never one shared with the source.
    m_devMode = other.m_devMode.isEmpty() ? QByteArray()
                                          : QByteArray(other.m_devMode.constData(), other.m_devMode.size());
    return *this;
}

PrinterRecord::~PrinterRecord() = default;

bool PrinterRecord::SetDevMode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
    {
        m_devMode.clear();
        return true;
    }
    DevMode dm;
    // Parsing serves only as the test; a refusal returns before m_devMode is touched.
    if (!DevMode::Parse(bytes, dm))
        return false;
    // With a stated size of 220 + 60, a 300-byte input keeps its first 280 bytes.
    m_devMode = bytes.left(DevMode::StatedSize(bytes));
    return true;
}

bool PrinterRecord::EditDocumentProperties(QWidget* owner, bool prompt)
{
    PrintSystem& system = PrintSystem::Global();
    if (!system.HasPrinter(name))
        return false;
    // Without a buffer and with mode 0 the driver only reports the size it needs. Zero means there
    // are no options to fetch, which counts as success and changes nothing.
    const int size = system.DocumentProperties(nullptr, name, nullptr, nullptr, 0);
    if (size < 0)
        return false;
    if (size == 0)
        return true;
    const bool hasIn = HasDevMode();
    // The record's own options go in as the starting point when it has some; otherwise the driver
    // starts from its defaults.
    const DWORD mode = DM_OUT_BUFFER | (hasIn ? DM_IN_BUFFER : 0) | (prompt ? DM_IN_PROMPT : 0);
    QByteArray out;
    const int answer = system.DocumentProperties(owner, name, &out, hasIn ? &m_devMode : nullptr, mode);
    // A negative answer is the driver failing, not a cancelled dialog.
    if (answer < 0)
        return false;
    // Any answer other than IDOK, such as a cancelled dialog, skips SetDevMode and keeps the old
    // options.
    if (answer == IDOK && !SetDevMode(out))
        return false;
    return true;
}

CString PrinterRecord::GetIcmProfile() const
{
    return icmProfile.isEmpty() ? GetDefaultIcmProfile() : icmProfile;
}

CString PrinterRecord::GetDefaultIcmProfile() const
{
    PrintSystem& system = PrintSystem::Global();
    if (!system.HasPrinter(name))
        return CString();
    CString profile = system.DeviceIcmProfile(name, m_devMode);
    // A path that ProfilePathToName refuses is treated as no profile.
    if (profile.isEmpty() || !ProfilePathToName(profile))
        return CString();
    return profile;
}

void PrinterRecord::Load(const Registry& registry, const CString& section, const CString& prefix)
{
    // Must come first: SetDevMode leaves the record alone when it refuses bytes, so options from
    // before would survive and FetchDevMode would hand them to the driver instead of getting its
    // defaults.
    m_devMode.clear();
    name = registry.GetProfileString(section, prefix + kName, CString());
    QByteArray stored;
    bool damaged = false;
    if (registry.GetProfileBinary(section, prefix + kDevMode, stored) && !stored.isEmpty())
        damaged = !SetDevMode(stored);
    icmProfile = registry.GetProfileString(section, prefix + kIcmProfile, CString());
    if (damaged)
    {
        MessageBox::Show(QStringLiteral("The stored options of the printer \"%1\" are damaged and are not used; "
                                        "the printer's own defaults are used instead.")
                             .arg(name),
                         MB_OK | MB_ICONWARNING);
        // The result is ignored on purpose of the fallback: if the driver cannot be asked, the
        // record simply stays without options.
        FetchDevMode();
    }
}

void SavePrinterRecord(Registry& registry, const PrinterRecord& record, const CString& section, const CString& prefix)
{
    registry.WriteProfileString(section, prefix + kName, record.name);
    registry.WriteProfileBinary(section, prefix + kDevMode, record.GetDevMode());
    // Deleting the value keeps an earlier profile from coming back at the next Load.
    if (!record.icmProfile.isEmpty())
        registry.WriteProfileString(section, prefix + kIcmProfile, record.icmProfile);
    else
        registry.DeleteProfileValue(section, prefix + kIcmProfile);
}

CString MakeUncPrinterName(const CString& printerName, const std::optional<CString>& computerName)
{
    if (printerName.isEmpty() || printerName.startsWith(QLatin1String("\\\\")))
        return printerName;
    const CString computer = (computerName ? *computerName : LocalComputerName()).toUpper();
    // A computer name that already brings its two backslashes gets no second pair. "Laser" on
    // "press01" becomes "\\PRESS01\Laser".
    const CString lead = computer.startsWith(QLatin1String("\\\\")) ? CString() : QStringLiteral("\\\\");
    return lead + computer + QLatin1Char('\\') + printerName;
}

bool IsZDriver(const CString& printerName)
{
    QString driver;
    // The test is on the driver's name, not the printer's; when it cannot be found out, the answer
    // is false.
    if (!PrintSystem::Global().DriverName(printerName, driver))
        return false;
    return driver.contains(QLatin1String("(Z)"), Qt::CaseSensitive);
}

bool IsOwnDriver(const CString& printerName)
{
    return PrinterEscape(printerName).IsOwnDriver();
}
