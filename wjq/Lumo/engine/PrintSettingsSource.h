#pragma once
// Where the client-interface server gets the print settings from: each call builds a block from
// a snapshot of the settings as they are at that moment. Calls come on several threads at once.

#include "platform/WinTypes.h"

class PrintSettings;

class PrintSettingsSource
{
public:
    virtual ~PrintSettingsSource() = default;
    // Empties block and writes the current settings into it. A failed HRESULT leaves the block
    // empty; an exception (an unreadable profile, a failing plug-in) may leave part of a block.
    virtual HRESULT BuildPrintSettings(PrintSettings& block) = 0;
};
