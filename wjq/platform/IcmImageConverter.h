#pragma once
// The conversion a context applies to a picture while its colour management is on: from the
// selected source space into the selected target profile, proofed through the profile of the
// proof context when one is enabled (the monitor showing how the printer will render). A context
// without a source space takes its pictures as sRGB and one without a target profile converts
// into sRGB, as a device without a profile of its own does.
//
// A transform is made once per (source, target file, proof file, intent) and kept in a small
// process-wide cache, shared by every thread; each conversion spreads its rows over the cores.

#include "platform/DeviceContext.h"

class QImage;

// Converts in (24-bit RGB; other formats are taken as they convert to it) into out, of the same
// size. False when a profile cannot be read or LittleCMS cannot link the profiles; out is then
// left empty.
bool ConvertManagedImage(const IcmState& state, const QImage& in, QImage& out);

// Forgets the kept transforms (tests, and a profile file rewritten in place).
void ClearManagedImageTransforms();
