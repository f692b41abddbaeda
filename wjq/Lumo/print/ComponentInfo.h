#pragma once
// The identity of a chosen component (the printer plug-in of the print configuration): its class
// id and the names registered for it, and its output colour profile, which the plug-in keeps in
// its own settings.

#include "Ostra/Guid.h"
#include "platform/Registry.h"
#include "platform/WinTypes.h"

class QWidget;

struct ComponentInfo
{
    bool valid = false;
    Guid clsid;
    CString name;   // default value of HKEY_CLASSES_ROOT\CLSID\{clsid}; empty when missing
    CString progId; // default value of HKEY_CLASSES_ROOT\CLSID\{clsid}\ProgID; empty when missing

    ComponentInfo() = default;
    // Valid, with the class id and the names registered for it.
    explicit ComponentInfo(const Guid& clsid);

    // The plug-in's output ICC profile path: the plug-in is made, loads its settings and is
    // asked. Empty when it cannot be made or keeps no settings of this kind; a failure of the
    // settings interface other than its absence raises a ComError.
    CString GetIcmProfile(Registry& registry = Registry::Global()) const;
    // Hands the plug-in a new output profile and saves its settings at once; nothing happens when
    // it cannot be made.
    void SetIcmProfile(const CString& path, Registry& registry = Registry::Global()) const;

    // Shows the plug-in's properties over owner, its settings loaded first and saved at once when
    // the operator accepts them. False when the plug-in cannot be made (nothing is shown then).
    bool ShowProperties(QWidget* owner, Registry& registry = Registry::Global()) const;

    bool operator==(const ComponentInfo&) const = default;
};
