#pragma once
// The settings of components that keep their own (printer plug-ins): each in a property bag over
// its own key, HKEY_CURRENT_USER\Software\<registry key>\<profile>\<section>\{CLSID}, loaded and
// saved through the component's IPersistPropertyBag.

#include "Lumo/foundation/IUnknown.h"
#include "platform/WinTypes.h"

class Registry;

// "Software\Brackenly\Quillmark\<section>\{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case
// hexadecimal digits), below HKEY_CURRENT_USER.
CString ComponentSettingsKey(const Registry& registry, const CString& section, const Guid& clsid);

// Loads (save false) or saves the component's settings. False when the component keeps none (no
// IPersistPropertyBag), cannot name its class, its key cannot be opened (a component never saved
// keeps its own defaults) or its load or save fails. Any failure of the interface query other
// than E_NOINTERFACE is raised as a ComError. A save reaches the settings file at once.
bool PersistComponentSettings(Registry& registry, const CString& section, IUnknown* component, bool save);
bool LoadComponentSettings(Registry& registry, const CString& section, IUnknown* component);
bool SaveComponentSettings(Registry& registry, const CString& section, IUnknown* component);
// The same in the process-wide registry.
bool LoadComponentSettings(const CString& section, IUnknown* component);
bool SaveComponentSettings(const CString& section, IUnknown* component);
