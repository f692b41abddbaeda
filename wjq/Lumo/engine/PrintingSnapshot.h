#pragma once
// The print task's snapshot over the process-wide print configuration: a run starts with a copy
// of the edited configuration, under the configuration lock, and its destination reads that copy.

#include "Lumo/engine/DestinationSettings.h"
#include "Lumo/engine/PrintSnapshot.h"

class PrintingSnapshot : public PrintSnapshot
{
public:
    void TakeEditedConfiguration() override;
    std::unique_ptr<CPrintTo> CreateDestination() override;
    CString GetDestinationNameUnc() const override;
    bool GetBreakupJob() const override;
    int GetBreakupJobInto() const override;
    void ForceCutMarks() override;

    // What the destinations of this snapshot read.
    const DestinationSettings& Settings() const { return m_settings; }

private:
    DestinationSettings m_settings;
};
