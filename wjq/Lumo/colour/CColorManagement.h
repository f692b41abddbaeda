#pragma once
// The process-wide colour-management settings: whether colour management is on, whether the
// monitor shows a soft proof of the printer, the rendering intent and the source colour space of
// bitmap files. A published record never changes: readers keep their copy for as long as they
// draw, and the dialog's apply step publishes a new one (copy on write).
//
// Registry section "Color Management":
//
//   "Enabled"             integer  non-zero: on (default 0)
//   "SoftProofing"        integer  non-zero: on (default 0)
//   "Intent"              integer  in the dialog's order: 0 perceptual, 1 saturation,
//                                  2 relative colorimetric, 3 absolute colorimetric
//   "BitmapSpace"         integer  -1 none, 1 the ICC file, 0 the built-in space "BitmapSpaceStd"
//   "BitmapSpaceStd"      integer  built-in space 2 to 9 (anything else is sRGB)
//   "BitmapSpaceIccFile"  string   the profile of the ICC file choice
//   "BitmapSpaceStdCustom", "BitmapSpaceIccLink", "BitmapSpaceIcmBlob"  no longer used: deleted
//                                  on every save

#include "platform/CriticalSection.h"
#include "platform/WinTypes.h"

#include <functional>
#include <memory>

class QWidget;
class Registry;

class CColorManagement
{
public:
    struct Settings
    {
        bool Enabled = false;
        // The monitor shows images as they will print instead of the most faithful image.
        bool SoftProofing = false;
        // ICC numbering: 0 perceptual, 1 relative colorimetric, 2 saturation, 3 absolute.
        int Intent = 0;
        // -1 none (bitmaps are in the printer's space), -2 the profile BitmapSpaceIccFile,
        // 1 to 9 a built-in space (1 sRGB).
        int BitmapSpace = 1;
        CString BitmapSpaceIccFile;

        bool operator==(const Settings&) const = default;
    };
    using SettingsPtr = std::shared_ptr<const Settings>;

    // Holds a record with the defaults.
    CColorManagement();
    CColorManagement(const CColorManagement&) = delete;
    CColorManagement& operator=(const CColorManagement&) = delete;

    // The current record (its pointer copied under the lock).
    SettingsPtr GetSettings() const;
    // Publishes a new record; readers that took the old one keep it.
    void SetSettings(SettingsPtr settings);

    // Replaces the current record with the one stored in the section; missing or malformed values
    // give their defaults. Runs once at start-up, before any reader exists.
    void Load();
    void Load(const Registry& registry);
    // Writes the current record into the section and deletes the values no longer used. Runs once
    // at shutdown; the registry reaches the disk when the application flushes it.
    void Save() const;
    void Save(Registry& registry) const;

    // Runs the colour-management sheet over parent; true when it was closed with OK. applied runs
    // after every apply that changed the settings (OK or Apply).
    bool ShowDialog(QWidget* parent, std::function<void()> applied = {});

    // The registry's intent (the dialog's order) as ICC numbering and back; unknown values are
    // perceptual.
    static int IntentFromRegistry(int stored);
    static int IntentToRegistry(int intent);
    // The two registry integers as one source-space code and back.
    static int SourceSpaceFromRegistry(int bitmapSpace, int bitmapSpaceStd);
    static void SourceSpaceToRegistry(int code, int& bitmapSpace, int& bitmapSpaceStd);

private:
    mutable CriticalSection m_lock;
    SettingsPtr m_settings;
};

// The one instance, made before the application starts.
extern CColorManagement ColorManagement;
