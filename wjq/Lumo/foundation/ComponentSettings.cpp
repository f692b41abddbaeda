/*
 * Loads or saves a component's settings through a property bag opened on the component's own
 * registry key. The public overloads all lead to PersistComponentSettings, which asks for the
 * persistence interface, gets the class id that names the key, opens the bag and lets the
 * component read or write it.
 */
#include "Lumo/foundation/ComponentSettings.h"

#include "Lumo/foundation/ComPtr.h"
#include "Lumo/foundation/IPersistPropertyBag.h"
#include "Lumo/foundation/PropertyBagReg.h"
#include "Ostra/ComError.h"
#include "platform/Registry.h"

CString ComponentSettingsKey(const Registry& registry, const CString& section, const Guid& clsid)
{
    return registry.AppKeyPath() + QLatin1Char('\\') + section + QLatin1Char('\\') + clsid.ToString();
}

bool PersistComponentSettings(Registry& registry, const CString& section, IUnknown* component, bool save)
{
    if (!component)
        return false;
    HRESULT hr = S_OK;
    const auto persist = ComPtr<IPersistPropertyBag>::QueryFrom(component, &hr);
    // Lacking the interface is an ordinary answer and gives false; other query failures are
    // raised.
    if (hr == E_NOINTERFACE)
        return false;
    // A query that succeeds but yields no pointer is raised as E_POINTER, since its own code would
    // report success.
    if (FAILED(hr) || !persist)
        ComError::RaiseWithErrorInfo(FAILED(hr) ? hr : E_POINTER, IPersistPropertyBag::kIid);

    Guid clsid;
    if (FAILED(persist->GetClassID(&clsid)))
        return false;

    // The bag lives for this one call; the component may hold it only while it loads or saves.
    fyx::PropertyBagReg bag;
    // The bag asks only for the access its direction needs: setting values for a save, querying
    // them for a load.
    if (FAILED(bag.Open(registry.Root(HKEY_CURRENT_USER), ComponentSettingsKey(registry, section, clsid),
                        save ? KEY_SET_VALUE : KEY_QUERY_VALUE)))
        return false;
    // The two TRUE arguments ask the component to clear its dirty flag and to write all
    // properties, not just those changed.
    const HRESULT result = save ? persist->Save(&bag, TRUE, TRUE) : persist->Load(&bag, nullptr);
    // A component's settings are stored at once, not only when the program closes.
    if (save && SUCCEEDED(result))
        registry.Flush();
    return SUCCEEDED(result);
}

bool LoadComponentSettings(Registry& registry, const CString& section, IUnknown* component)
{
    return PersistComponentSettings(registry, section, component, false);
}

bool SaveComponentSettings(Registry& registry, const CString& section, IUnknown* component)
{
    return PersistComponentSettings(registry, section, component, true);
}

bool LoadComponentSettings(const CString& section, IUnknown* component)
{
    return LoadComponentSettings(Registry::Global(), section, component);
}

bool SaveComponentSettings(const CString& section, IUnknown* component)
{
    return SaveComponentSettings(Registry::Global(), section, component);
}
