/*
 * Builds a print-settings block from private copies of the edited configuration and the current
 * colour settings. The constructor keeps references to both sources, and each build copies them
 * afresh before WritePrintSettings runs.
 */
#include "Lumo/engine/ConfiguredPrintSettings.h"

#include "Lumo/engine/PrintSettings.h"
#include "Lumo/print/PlugInLoader.h"
#include "Lumo/print/PrintConfig.h"
#include "platform/Registry.h"

ConfiguredPrintSettings::ConfiguredPrintSettings(const PrintConfig& edited, const CColorManagement& colour,
                                                 PrintSettingsServices services)
    : m_edited(edited), m_colour(colour), m_services(std::move(services))
{
}

std::shared_ptr<ConfiguredPrintSettings> ConfiguredPrintSettings::ForProcess()
{
    return std::make_shared<ConfiguredPrintSettings>(
        EditedPrintConfig(), ColorManagement, PrintSettingsServices{PlugInLoader::Global(), Registry::Global(), {}});
}

HRESULT ConfiguredPrintSettings::BuildPrintSettings(PrintSettings& block)
{
    const PrintConfig config(m_edited); // copied under the print-configuration lock
    const CColorManagement::SettingsPtr colour = m_colour.GetSettings();
    // An empty colour pointer is served as default-constructed settings. The local shared pointer
    // keeps the record alive during the write.
    WritePrintSettings(block, config, colour ? *colour : CColorManagement::Settings(), m_services);
    return S_OK;
}
