/*
 * Defines the defaulted destructor of the settings block out of line.
 */
#include "Lumo/engine/PrintSettings.h"

PrintSettings::~PrintSettings() = default;
