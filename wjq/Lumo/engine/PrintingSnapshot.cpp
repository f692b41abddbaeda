/*
 * Fixes the print configuration for one run and derives m_settings from it.
 * TakeEditedConfiguration has to come first, since CreateDestination and the getters read what it
 * stored.
 */
#include "Lumo/engine/PrintingSnapshot.h"

#include "Lumo/engine/CPrintTo.h"
#include "Lumo/engine/CreatePrintDestination.h"
#include "Lumo/print/PrintConfig.h"

void PrintingSnapshot::TakeEditedConfiguration()
{
    SetPrintingPrintConfig(EditedPrintConfig());
    m_settings = MakeDestinationSettings(PrintingPrintConfig());
}

std::unique_ptr<CPrintTo> PrintingSnapshot::CreateDestination()
{
    return CreatePrintDestination(PrintingPrintConfig(), m_settings);
}

CString PrintingSnapshot::GetDestinationNameUnc() const
{
    return PrintingPrintConfig().GetDestinationName(true);
}

bool PrintingSnapshot::GetBreakupJob() const
{
    return PrintingPrintConfig().BreakupJob;
}

int PrintingSnapshot::GetBreakupJobInto() const
{
    return PrintingPrintConfig().BreakupJobInto;
}

void PrintingSnapshot::ForceCutMarks()
{
    // The flag goes into both the configuration and m_settings, because m_settings was derived
    // earlier and does not follow a later change.
    PrintConfig config(PrintingPrintConfig());
    config.CutMarksOn = true;
    SetPrintingPrintConfig(config);
    m_settings.CutMarksOn = true;
}
