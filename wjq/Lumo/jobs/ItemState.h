#pragma once
// The states of pages and batches in the lists; the lists compare and store these numbers as they
// are.

#include <cstdint>

enum ItemState : std::int32_t
{
    ItemQueued = 0,
    ItemHeld = 1,
    ItemPrinting = 2,
    ItemPrinted = 3,
    ItemError = 4,
    // In the Printed list without reprint information: the page's image file has been let go.
    ItemPrintedNoReprint = 5,
};
