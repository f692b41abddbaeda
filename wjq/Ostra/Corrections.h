#pragma once
// The colour corrections that the operator sets for bitmap files (Bitmaps tab, hot folders, queued
// pages): red, green and blue balance, brightness, contrast and a sixth value that every control
// leaves at 0. Kept in the hot-folder record as factors (floats), and turned into the four tone
// curves that the renderers hand to the imaging components.
//
// Every Corrections holds values inside their ranges: TrySet refuses others, Set clamps, and
// ReadCorrections clamps what a record brings, so no curve made from one is undefined or falls.

#include "platform/WinTypes.h"

#include <array>

class Archive;
class Variant;

class Corrections
{
public:
    static constexpr int BalanceMin = -40, BalanceMax = 40;       // red, green, blue, brightness
    static constexpr int ContrastMin = -20, ContrastMax = 20;
    static constexpr int SixthMin = -20, SixthMax = 40;

    struct Factors
    {
        float red, green, blue, brightness, contrast, sixth;
    };

    // The tone curves, 256 levels each: [0] master (brightness and contrast), [1] red, [2] green,
    // [3] blue.
    using Curve = std::array<BYTE, 256>;
    using Curves = std::array<Curve, 4>;

    Corrections() = default;

    // Stores all six when every one lies inside its range and returns true; otherwise changes
    // nothing and returns false.
    bool TrySet(int red, int green, int blue, int brightness, int contrast, int sixth);
    // TrySet, and when that refuses, each value clamped to its range.
    void Set(int red, int green, int blue, int brightness, int contrast, int sixth);

    int Red() const { return m_red; }
    int Green() const { return m_green; }
    int Blue() const { return m_blue; }
    int Brightness() const { return m_brightness; }
    int Contrast() const { return m_contrast; }
    int Sixth() const { return m_sixth; }

    // The factors the curves are made from: the colour factors from each colour's balance against
    // the other two, the brightness factor, and contrast and sixth value × 0.02.
    Factors GetFactors() const;
    // The four curves.
    Curves GetToneCurves() const;
    // The curves as a VARIANT for the imaging components: a VT_ARRAY | VT_UI1 array of 256 × 4
    // bytes (bounds from 0), each curve the 256 contiguous bytes of one index of the second
    // dimension. Raises std::bad_alloc when the array cannot be made; out stays unchanged when its
    // elements cannot be reached.
    void GetCurves(Variant* out) const;

    // One curve: exponent g (the level t in 0..1 becomes t^(1/g)), input range inLow..inHigh,
    // output range outLow..outHigh.
    static Curve BuildToneCurve(float g, int inLow, int inHigh, int outLow, int outHigh);

    friend bool operator==(const Corrections&, const Corrections&) = default;

private:
    friend void ReadCorrections(Archive& ar, Corrections& corrections);

    LONG m_red = 0;
    LONG m_green = 0;
    LONG m_blue = 0;
    LONG m_brightness = 0;
    LONG m_contrast = 0;
    LONG m_sixth = 0;
};

// Writes the record: schema 0x0100 and five factors when the sixth value is 0, otherwise schema
// 0x0200 and six.
void WriteCorrections(Archive& ar, const Corrections& corrections);
// Reads a record written by WriteCorrections. A major version other than 1 or 2 raises
// Archive::BadSchema, a short read Archive::EndOfFile. Values are clamped to their ranges and a
// factor that is not a finite number counts as 0; a version-1 record leaves the sixth value as it
// was.
void ReadCorrections(Archive& ar, Corrections& corrections);
