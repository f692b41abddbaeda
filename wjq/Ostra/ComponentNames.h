#pragma once
// The names of components, as the default values of their keys under HKEY_CLASSES_ROOT: a ProgID
// key ("Vendor.Thing") or a class key ("CLSID\{...}"). Error texts look the source of an error
// up here to show the component's name. The plug-in loader and the imaging components register
// theirs when they start; keys compare ignoring case, as registry keys do.

#include "Ostra/Guid.h"
#include "platform/WinTypes.h"

class ComponentNames
{
public:
    // Sets the name under the key HKEY_CLASSES_ROOT\progId.
    static void RegisterProgId(const CString& progId, const CString& name);
    // Sets the name under the key HKEY_CLASSES_ROOT\CLSID\{...} of the class id.
    static void RegisterClassId(const Guid& clsid, const CString& name);
    // Removes a key registered with either function ("CLSID\{...}" for a class).
    static void Unregister(const CString& key);

    // The default value of HKEY_CLASSES_ROOT\key ("Vendor.Thing", "CLSID\{...}"); false (name
    // unchanged) when the key is not registered or its name is empty.
    static bool Lookup(const CString& key, CString& name);
};
