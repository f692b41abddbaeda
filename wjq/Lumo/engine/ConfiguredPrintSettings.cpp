#include "Lumo/engine/ConfiguredPrintSettings.h"

#include "Lumo/engine/PrintSettings.h"
#include "Lumo/print/PrintConfig.h"

ConfiguredPrintSettings::ConfiguredPrintSettings(const PrintConfig& edited, ColourSource colour,
                                                 PrintSettingsServices services)
    : m_edited(edited), m_colour(std::move(colour)), m_services(std::move(services))
{
}

HRESULT ConfiguredPrintSettings::BuildPrintSettings(PrintSettings& block)
{
    const PrintConfig config(m_edited); // copied under the print-configuration lock
    const PrintSettingsColour colour = m_colour ? m_colour() : PrintSettingsColour();
    WritePrintSettings(block, config, colour, m_services);
    return S_OK;
}
