#pragma once
// Composing two look-up tables given as table VARIANTs (two-dimensional byte arrays: the entries,
// then the channels, the entries of one channel contiguous; the channel bounds 0..2, 0..3, 2..3
// or 2..4).

#include "Ostra/Variant.h"

// Every byte of a becomes b[that byte], channel by channel: a, then b. When b is empty nothing
// happens; when a is empty it becomes a copy of b. Otherwise both must be such tables with the
// same number of channels and of entries, and every byte of a must index an entry of b; when
// anything is off, a is left unchanged. Returns true when a now holds the composition.
bool ComposeLuts(Variant& a, const Variant& b);
