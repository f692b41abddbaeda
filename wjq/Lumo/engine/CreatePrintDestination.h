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

// What the destinations read of config, numbering files with the process-wide FilenameNextNo:
// the table of the look-up table that config.LUT names in the print list, and the index-line
// settings of both kinds of page as they stand now.
DestinationSettings MakeDestinationSettings(const PrintConfig& config);
