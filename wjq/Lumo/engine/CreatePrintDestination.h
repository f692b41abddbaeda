#pragma once
// The destination of a run, chosen by the snapshot's ToWhat: bitmap files (1), a printer plug-in
// (2) or a printer (any other value).

#include <memory>

class CPrintTo;
class PrintConfig;
struct DestinationSettings;

// A new destination for config that reads settings (the same snapshot) while it prints; null
// when the configuration's destination cannot be printed to.
std::unique_ptr<CPrintTo> CreatePrintDestination(const PrintConfig& config, const DestinationSettings& settings);

// What the destinations read of config, numbering files with the process-wide FilenameNextNo.
DestinationSettings MakeDestinationSettings(const PrintConfig& config);
