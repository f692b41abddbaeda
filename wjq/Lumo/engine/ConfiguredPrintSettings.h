#pragma once
// The print settings that the client interface serves: for each block a copy of the edited print
// configuration, taken under the print-configuration lock, and the colour-management settings
// record current at that moment; the block is then written from the copies alone, so builds on
// several threads at once never see a change half made.

#include "Lumo/engine/BuildPrintSettings.h"
#include "Lumo/engine/PrintSettingsSource.h"

#include <memory>

class ConfiguredPrintSettings : public PrintSettingsSource
{
public:
    // edited and colour must outlive the source (the process-wide ones do).
    ConfiguredPrintSettings(const PrintConfig& edited, const CColorManagement& colour, PrintSettingsServices services);

    // Over the process-wide edited configuration and colour settings, the global plug-in loader
    // and registry, and profiles from the colour folders: what the main window serves.
    static std::shared_ptr<ConfiguredPrintSettings> ForProcess();

    HRESULT BuildPrintSettings(PrintSettings& block) override;

private:
    const PrintConfig& m_edited;
    const CColorManagement& m_colour;
    PrintSettingsServices m_services;
};
