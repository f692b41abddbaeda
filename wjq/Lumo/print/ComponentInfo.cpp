/*
 * Looks up a component's registered names and works on its settings through a short-lived plug-in
 * instance. Each operation calls LoadPlugIn, which creates the object and loads its stored
 * settings, and changes last only if SaveComponentSettings runs before the instance is released.
 */
#include "Lumo/print/ComponentInfo.h"

#include "Lumo/foundation/ComPtr.h"
#include "Lumo/foundation/ComponentSettings.h"
#include "Lumo/print/IPlugInSettings.h"
#include "Lumo/print/IPrinterPlugIn.h"
#include "Lumo/print/PlugInLoader.h"
#include "Lumo/print/PrintConfig.h"
#include "Ostra/ComError.h"
#include "platform/RegKey.h"

namespace {

// The plug-in of a class with its settings loaded, and its settings interface; both null when it
// cannot be made or has no settings interface.
struct LoadedPlugIn
{
    ComPtr<IPrinterPlugIn> plugIn;
    ComPtr<IPlugInSettings> settings;
};

LoadedPlugIn LoadPlugIn(const ComponentInfo& info, Registry& registry)
{
    LoadedPlugIn loaded;
    IUnknown* made = nullptr;
    if (FAILED(PlugInLoader::Global().CreateInstance(info.clsid, &made)) || !made)
        return loaded;
    // Attach takes over the reference that CreateInstance returned, so it is released on every
    // path.
    const auto unknown = ComPtr<IUnknown>::Attach(made);
    loaded.plugIn = ComPtr<IPrinterPlugIn>::QueryFrom(unknown.Get());
    if (!loaded.plugIn)
        return loaded;
    LoadComponentSettings(registry, GetPlugInSettingsSection(), loaded.plugIn.Get());
    HRESULT hr = S_OK;
    loaded.settings = ComPtr<IPlugInSettings>::QueryFrom(loaded.plugIn.Get(), &hr);
    // A plug-in without the settings interface is an ordinary case: plugIn stays set and only
    // settings is null.
    if (FAILED(hr) && hr != E_NOINTERFACE)
        ComError::RaiseWithErrorInfo(hr, IPlugInSettings::kIid);
    return loaded;
}

} // namespace

ComponentInfo::ComponentInfo(const Guid& id) : valid(true), clsid(id)
{
    RegKey key;
    // An unregistered class keeps valid true and simply has empty names.
    if (key.Open(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\") + clsid.ToString()) != ERROR_SUCCESS)
        return;
    key.QueryString(QString(), name);
    RegKey progIdKey;
    if (progIdKey.Open(key, QStringLiteral("ProgID")) == ERROR_SUCCESS)
        progIdKey.QueryString(QString(), progId);
}

CString ComponentInfo::GetIcmProfile(Registry& registry) const
{
    const LoadedPlugIn loaded = LoadPlugIn(*this, registry);
    CString path;
    // A failing call counts as having no profile, unlike the ComError that LoadPlugIn can raise.
    if (!loaded.settings || FAILED(loaded.settings->GetOutputProfile(&path)))
        return CString();
    return path;
}

void ComponentInfo::SetIcmProfile(const CString& path, Registry& registry) const
{
    const LoadedPlugIn loaded = LoadPlugIn(*this, registry);
    if (!loaded.settings)
        return;
    loaded.settings->SetOutputProfile(path);
    SaveComponentSettings(registry, GetPlugInSettingsSection(), loaded.plugIn.Get());
}

bool ComponentInfo::ShowProperties(QWidget* owner, Registry& registry) const
{
    const LoadedPlugIn loaded = LoadPlugIn(*this, registry);
    if (!loaded.plugIn)
        return false;
    // Only exactly S_OK saves; another success code such as S_FALSE discards the instance's
    // changes, and the result is still true.
    if (loaded.settings && loaded.settings->ShowProperties(owner) == S_OK)
        SaveComponentSettings(registry, GetPlugInSettingsSection(), loaded.plugIn.Get());
    return true;
}
