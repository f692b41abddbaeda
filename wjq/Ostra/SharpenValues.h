#pragma once
// Whether and how strongly an output picture is sharpened. The print configuration keeps one for
// bitmap-file output in the settings (section "Sharpen\<name>"); images of job files carry one
// each, in the archive form read here.

#include "platform/WinTypes.h"

#include <QString>

class Archive;
class Registry;

struct SharpenValues
{
    bool On = false;
    std::int16_t Kernel = 3;    // kernel size: 3, 5 or 7
    std::int16_t Strength = 50;

    bool operator==(const SharpenValues&) const = default;
};

// Reads the archive form: the marker byte '*', a schema word of major 1, On (a byte, non-zero is
// true), Kernel and Strength (int16 each), taken as they are. Another marker or major raises
// Archive::BadSchema, a short read Archive::EndOfFile; values is unchanged then.
void ReadSharpenValues(Archive& ar, SharpenValues& values);

// Reads "On" (non-zero is true; default off), "Kernel" (default 3; anything but 3, 5 or 7 becomes
// 3) and "Strength" (default 50) from the section "Sharpen\<name>" of the application's profile.
void LoadSharpenValues(const Registry& registry, const QString& name, SharpenValues& values);
// Writes "On" (0 or 1), "Kernel" and "Strength" to that section.
void SaveSharpenValues(Registry& registry, const QString& name, const SharpenValues& values);
// The section of a name: "Sharpen\<name>".
QString SharpenSection(const QString& name);
