/*
 * Shares one immutable settings record between threads and translates it to and from the
 * registry's numbering. Load fills a fresh record and hands it to SetSettings, which swaps the
 * pointer under the lock; GetSettings copies that pointer under the same lock, so readers use the
 * record afterwards without locking. Save works from such a copy. The pointer is set in the
 * constructor and null is refused later, so callers need no null check.
 */
#include "Lumo/colour/CColorManagement.h"

#include "Lumo/colour/CColorManagementDlg.h"

#include "platform/Registry.h"
#include "platform/SingleLock.h"

namespace
{
const QString kSection = QStringLiteral("Color Management");
} // namespace

CColorManagement ColorManagement;

CColorManagement::CColorManagement() : m_settings(std::make_shared<const Settings>())
{
}

CColorManagement::SettingsPtr CColorManagement::GetSettings() const
{
    SingleLock lock(&m_lock, true);
    return m_settings;
}

void CColorManagement::SetSettings(SettingsPtr settings)
{
    // Ignoring null keeps the current record in place; Save, for one, dereferences the result of
    // GetSettings unchecked.
    if (!settings)
        return;
    SingleLock lock(&m_lock, true);
    m_settings = std::move(settings);
}

int CColorManagement::IntentFromRegistry(int stored)
{
    // The registry has saturation at 1 and relative colorimetric at 2, the reverse of the ICC
    // numbering, so a stored 1 gives 2. The -1 that Load uses for a missing value falls to the
    // default, 0.
    switch (stored)
    {
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    default: return 0;
    }
}

int CColorManagement::IntentToRegistry(int intent)
{
    return IntentFromRegistry(intent); // the mapping swaps 1 and 2, so it is its own inverse
}

int CColorManagement::SourceSpaceFromRegistry(int bitmapSpace, int bitmapSpaceStd)
{
    // bitmapSpaceStd counts only when bitmapSpace is 0: the pair (0, 4) gives 4, (0, 0) gives 1,
    // and (-1, 4) gives -1.
    switch (bitmapSpace)
    {
    case -1: return -1;
    case 1: return -2;
    case 0: return bitmapSpaceStd >= 2 && bitmapSpaceStd <= 9 ? bitmapSpaceStd : 1;
    default: return 1;
    }
}

void CColorManagement::SourceSpaceToRegistry(int code, int& bitmapSpace, int& bitmapSpaceStd)
{
    // Cleared first so that no built-in number is stored beside the ICC file or none choice. Code
    // -2 becomes (1, 0) and code 4 becomes (0, 4). A code outside the known ones, such as 12,
    // becomes (0, 0), which loads as 1.
    bitmapSpaceStd = 0;
    if (code == -2)
        bitmapSpace = 1;
    else if (code == -1)
        bitmapSpace = -1;
    else
    {
        bitmapSpace = 0;
        if (code >= 1 && code <= 9)
            bitmapSpaceStd = code;
    }
}

void CColorManagement::Load()
{
    Load(Registry::Global());
}

void CColorManagement::Load(const Registry& registry)
{
    // Filled while no one else can see it; once published it is reachable through a pointer to
    // const, so a change needs a new record.
    auto settings = std::make_shared<Settings>();
    settings->Enabled = registry.GetProfileInt(kSection, QStringLiteral("Enabled"), 0) != 0;
    settings->SoftProofing = registry.GetProfileInt(kSection, QStringLiteral("SoftProofing"), 0) != 0;
    settings->Intent = IntentFromRegistry(registry.GetProfileInt(kSection, QStringLiteral("Intent"), -1));
    settings->BitmapSpace = SourceSpaceFromRegistry(registry.GetProfileInt(kSection, QStringLiteral("BitmapSpace"), 0),
                                                    registry.GetProfileInt(kSection, QStringLiteral("BitmapSpaceStd"), 0));
    settings->BitmapSpaceIccFile = registry.GetProfileString(kSection, QStringLiteral("BitmapSpaceIccFile"));
    SetSettings(std::move(settings));
}

void CColorManagement::Save() const
{
    Save(Registry::Global());
}

void CColorManagement::Save(Registry& registry) const
{
    // One pointer for the whole save, so all values come from the same record even if another is
    // published meanwhile.
    const SettingsPtr settings = GetSettings();
    registry.WriteProfileInt(kSection, QStringLiteral("Enabled"), settings->Enabled ? 1 : 0);
    registry.WriteProfileInt(kSection, QStringLiteral("SoftProofing"), settings->SoftProofing ? 1 : 0);
    registry.WriteProfileInt(kSection, QStringLiteral("Intent"), IntentToRegistry(settings->Intent));
    int bitmapSpace = 0, bitmapSpaceStd = 0;
    SourceSpaceToRegistry(settings->BitmapSpace, bitmapSpace, bitmapSpaceStd);
    registry.WriteProfileInt(kSection, QStringLiteral("BitmapSpace"), bitmapSpace);
    registry.WriteProfileInt(kSection, QStringLiteral("BitmapSpaceStd"), bitmapSpaceStd);
    registry.WriteProfileString(kSection, QStringLiteral("BitmapSpaceIccFile"), settings->BitmapSpaceIccFile);
    for (const char* legacy : {"BitmapSpaceStdCustom", "BitmapSpaceIccLink", "BitmapSpaceIcmBlob"})
        registry.DeleteProfileValue(kSection, QString::fromLatin1(legacy));
}

bool CColorManagement::ShowDialog(QWidget* parent, std::function<void()> applied)
{
    CColorManagementDlg dialog(parent);
    dialog.SetAppliedHook(std::move(applied));
    // DoModal returns when the dialog closes, so applied may have run several times by then, and a
    // false result does not mean that nothing was applied.
    return dialog.DoModal() == QDialog::Accepted;
}
