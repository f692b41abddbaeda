#pragma once
// The print settings that the client interface serves: for each block a copy of the edited print
// configuration, taken under the print-configuration lock, and a copy of the colour-management
// settings; the block is then written from the copies alone, so builds on several threads at once
// never see a change half made.

#include "Lumo/engine/BuildPrintSettings.h"
#include "Lumo/engine/PrintSettingsSource.h"

class ConfiguredPrintSettings : public PrintSettingsSource
{
public:
    using ColourSource = std::function<PrintSettingsColour()>;

    // edited must outlive the source (the process-wide edited configuration does).
    ConfiguredPrintSettings(const PrintConfig& edited, ColourSource colour, PrintSettingsServices services);

    HRESULT BuildPrintSettings(PrintSettings& block) override;

private:
    const PrintConfig& m_edited;
    ColourSource m_colour;
    PrintSettingsServices m_services;
};
