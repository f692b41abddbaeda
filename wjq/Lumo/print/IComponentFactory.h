#pragma once
// The root object of a plug-in library (a Qt plug-in whose metadata names the component): it
// makes a new component for each use. Metadata of the library, in its JSON file:
//   { "ClassId": "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", "Name": "...", "ProgID": "Vendor.Thing",
//     "Categories": [ "{914F440B-AE0A-4D4A-A311-1391147D09FA}" ] }

#include "Lumo/foundation/IUnknown.h"

#include <QtPlugin>

class IComponentFactory
{
public:
    virtual ~IComponentFactory() = default;
    // A new component with one reference for the caller; null when it cannot be made.
    virtual IUnknown* CreateInstance() = 0;
};

#define QUILLMARK_COMPONENT_FACTORY_IID "com.brackenly.Quillmark.ComponentFactory/1.0"
Q_DECLARE_INTERFACE(IComponentFactory, QUILLMARK_COMPONENT_FACTORY_IID)
