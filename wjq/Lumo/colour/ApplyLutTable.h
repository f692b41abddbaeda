#pragma once
// Handing a look-up table to an object that takes tables.

#include "Ostra/Variant.h"

class LutTarget;

// An empty table: true, the object untouched. An object that does not take tables (null): false.
// Otherwise the table is handed over (a failure is raised as a ComError) and the answer is true.
bool ApplyLutTable(const Variant& table, LutTarget* target);
