/*
 * Holds six integer corrections and turns them into factors, then into four 256-entry tone curves,
 * and stores them in an archive. GetFactors mixes the colour balances, GetToneCurves feeds the
 * factors to BuildToneCurve, and GetCurves packs the result into a two-dimensional byte array.
 * WriteCorrections stores factors rather than integers, so ReadCorrections has to invert the same
 * formulas; a change to Factor, ContrastFactor or SixthFactor needs the matching change there.
 */
#include "Ostra/Corrections.h"

#include "Ostra/Archive.h"
#include "Ostra/BadAllocation.h"
#include "Ostra/SafeArray.h"
#include "Ostra/Variant.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// The corrections belong to the library's General unit; its exceptions say so.
constexpr const char* kUnit = "General.cpp";

int Clamp(int value, int low, int high)
{
    return std::clamp(value, low, high);
}

// Balance and brightness values as factors: -40 -> 0.5, 0 -> 1, 40 -> 3 (single precision).
float Factor(float x)
{
    if (x >= 0.0f)
        return x * 2.0f / 40.0f + 1.0f;
    return 1.0f - (x * 0.5f) / -40.0f;
}

float ContrastFactor(int x)
{
    const float v = static_cast<float>(x);
    // 20 gives 0.4 and -20 gives -0.4.
    return v >= 0.0f ? v / 20.0f * 0.4f : v / -20.0f * -0.4f;
}

float SixthFactor(int x)
{
    const float v = static_cast<float>(x);
    // The divisors differ by sign but the slope is the same: 40 gives 0.8 and -20 gives -0.4.
    return v >= 0.0f ? v / 40.0f * 0.8f : v / -20.0f * -0.4f;
}

// A factor as read: anything that is not a number counts as 0.
float Finite(float f)
{
    return std::isfinite(f) ? f : 0.0f;
}

// Rounds half away from zero into the range. The clamp comes first, in floating point, so that a
// huge factor cannot overflow the conversion to int.
int RoundInto(float value, int low, int high)
{
    const float clamped = std::clamp(value, static_cast<float>(low), static_cast<float>(high));
    return static_cast<int>(clamped > 0.0f ? clamped + 0.5f : clamped - 0.5f);
}

float ReadFloat(Archive& ar)
{
    float f = 0.0f;
    ar.ReadInt32(f);
    return Finite(f);
}

int BalanceFromFactor(float f)
{
    // Inverts Factor: 3 gives 40, 0.875 gives -10. A factor of 0 gives -80, which RoundInto pulls
    // up to BalanceMin. Rounding also absorbs the single-precision error of the stored factor.
    const float x = f >= 1.0f ? (f - 1.0f) * 40.0f * 0.5f : (1.0f - f) * -40.0f * 2.0f;
    return RoundInto(x, Corrections::BalanceMin, Corrections::BalanceMax);
}

} // namespace

bool Corrections::TrySet(int red, int green, int blue, int brightness, int contrast, int sixth)
{
    // Everything is tested before the first assignment, so a refusal leaves the old values whole.
    auto balance = [](int v) { return v >= BalanceMin && v <= BalanceMax; };
    if (!balance(red) || !balance(green) || !balance(blue) || !balance(brightness) || contrast < ContrastMin ||
        contrast > ContrastMax || sixth < SixthMin || sixth > SixthMax)
        return false;
    m_red = red;
    m_green = green;
    m_blue = blue;
    m_brightness = brightness;
    m_contrast = contrast;
    m_sixth = sixth;
    return true;
}

void Corrections::Set(int red, int green, int blue, int brightness, int contrast, int sixth)
{
    if (TrySet(red, green, blue, brightness, contrast, sixth))
        return;
    m_red = Clamp(red, BalanceMin, BalanceMax);
    m_green = Clamp(green, BalanceMin, BalanceMax);
    m_blue = Clamp(blue, BalanceMin, BalanceMax);
    m_brightness = Clamp(brightness, BalanceMin, BalanceMax);
    m_contrast = Clamp(contrast, ContrastMin, ContrastMax);
    m_sixth = Clamp(sixth, SixthMin, SixthMax);
}

Corrections::Factors Corrections::GetFactors() const
{
    const double r = m_red, g = m_green, b = m_blue;
    // Half of the own value less a quarter of each other one, so equal values cancel to 0 and
    // shift no colour. Red 40 with the others 0 gives balances 20, -10, -10 and factors 2, 0.875,
    // 0.875. Inputs from -40 to 40 keep the result in that range.
    const auto balanceRed = static_cast<float>(0.5 * r - 0.25 * g - 0.25 * b);
    const auto balanceGreen = static_cast<float>(0.5 * g - 0.25 * r - 0.25 * b);
    const auto balanceBlue = static_cast<float>(0.5 * b - 0.25 * r - 0.25 * g);
    Factors f;
    f.red = Factor(balanceRed);
    f.green = Factor(balanceGreen);
    f.blue = Factor(balanceBlue);
    f.brightness = Factor(static_cast<float>(m_brightness));
    // x / 20 × 0.4 rather than x × 0.02: in single precision 20 × 0.02 rounds below 0.4, which
    // would narrow the contrast range by one level.
    f.contrast = ContrastFactor(m_contrast);
    f.sixth = SixthFactor(m_sixth);
    return f;
}

Corrections::Curve Corrections::BuildToneCurve(float g, int inLow, int inHigh, int outLow, int outHigh)
{
    Curve curve{};
    // g is used as a gamma: above 1 it lifts the middle tones. With g = 2 and full ranges, input
    // 64 becomes sqrt(64 / 255) * 255 = 127.75, stored as 128. g must not be 0.
    const float inverse = 1.0f / g;
    for (int i = 0; i < 256; ++i) {
        int value;
        if (i < inLow) {
            value = outLow;
        } else if (i > inHigh) {
            value = outHigh;
        } else {
            // An empty input range is a step at inLow.
            const float t = inHigh > inLow ? static_cast<float>(i - inLow) / static_cast<float>(inHigh - inLow) : 1.0f;
            const auto p = static_cast<float>(std::pow(static_cast<double>(t), static_cast<double>(inverse)));
            const float product = p * static_cast<float>(outHigh - outLow);
            // Adding 0.5 and truncating rounds correctly for a product of 0 or more, so outHigh
            // must not be below outLow; the ranges GetToneCurves passes keep to that.
            value = outLow + static_cast<int>(product + 0.5f);
        }
        curve[static_cast<std::size_t>(i)] = static_cast<BYTE>(std::clamp(value, 0, 255));
    }
    return curve;
}

Corrections::Curves Corrections::GetToneCurves() const
{
    const Factors f = GetFactors();
    // A zero exponent would make no curve at all; it counts as 1. Contrast and the sixth value
    // are no exponents: a contrast of 0 narrows nothing.
    auto exponent = [](float factor) { return factor == 0.0f ? 1.0f : factor; };

    Curves curves;
    // Curves 1 to 3 are red, green and blue over the full range; curve 0 carries brightness and
    // contrast together.
    curves[1] = BuildToneCurve(exponent(f.red), 0, 255, 0, 255);
    curves[2] = BuildToneCurve(exponent(f.green), 0, 255, 0, 255);
    curves[3] = BuildToneCurve(exponent(f.blue), 0, 255, 0, 255);

    int inLow = 0, inHigh = 255, outLow = 0, outHigh = 255;
    const float k = f.contrast;
    if (k >= 0.0f && k <= 1.0f) {
        // Positive contrast narrows the input range, which steepens the curve: 0.4 gives 102 / 2 =
        // 51, so inputs 51 to 204 spread over 0 to 255 and the rest is cut off at the ends.
        const int a = static_cast<int>(k * 255.0f) / 2;
        inLow = a;
        inHigh = 255 - a;
    } else if (k >= -1.0f && k < 0.0f) {
        // Negative contrast narrows the output range instead, which flattens the curve: -0.4
        // squeezes the output into 51 to 204.
        const int a = static_cast<int>(k * -255.0f) / 2;
        outLow = a;
        outHigh = 255 - a;
    }
    curves[0] = BuildToneCurve(exponent(f.brightness), inLow, inHigh, outLow, outHigh);
    return curves;
}

void Corrections::GetCurves(Variant* out) const
{
    const Curves curves = GetToneCurves();
    const SafeArrayBound bounds[2] = {{0, 256}, {0, 4}};
    SafeArray array;
    HRESULT created;
    try {
        created = SafeArray::Create(VT_UI1, bounds, array);
    } catch (const std::bad_alloc&) {
        created = E_OUTOFMEMORY;
    }
    // The system's own text for it, not the library's.
    if (FAILED(created))
        throw BadAllocation();
    for (LONG c = 0; c < 4; ++c) {
        // The address of a curve's first entry. The copy below relies on the first dimension
        // varying fastest, which puts the 256 entries of one curve side by side.
        const LONG index[2] = {0, c};
        BYTE* element = nullptr;
        // Leaves without touching out.
        if (FAILED(array.PtrOfIndex(index, &element)) || !element)
            return;
        std::memcpy(element, curves[static_cast<std::size_t>(c)].data(), 256);
    }
    if (out)
        *out = Variant(array);
}

void WriteCorrections(Archive& ar, const Corrections& c)
{
    // The sixth value is written just when it is not 0, and the schema tells the reader whether to
    // expect it.
    const bool sixth = c.Sixth() != 0;
    ar.WriteSchema(sixth ? 0x0200 : 0x0100);
    // The plain balance goes in, not the mixed one from GetFactors, so that each value can be
    // inverted on its own when read.
    ar.WriteInt32(Factor(static_cast<float>(c.Red())));
    ar.WriteInt32(Factor(static_cast<float>(c.Green())));
    ar.WriteInt32(Factor(static_cast<float>(c.Blue())));
    ar.WriteInt32(Factor(static_cast<float>(c.Brightness())));
    ar.WriteInt32(ContrastFactor(c.Contrast()));
    if (sixth)
        ar.WriteInt32(SixthFactor(c.Sixth()));
}

void ReadCorrections(Archive& ar, Corrections& c)
{
    const WORD schema = ar.ReadSchema();
    // The high byte is the major version, so 0x0200 gives 2; the low byte is ignored.
    const int major = schema >> 8;
    if (major != 1 && major != 2)
        throw Archive::BadSchema(kUnit, __LINE__);

    // Everything is read before anything is stored, so a short record changes nothing.
    const int red = BalanceFromFactor(ReadFloat(ar));
    const int green = BalanceFromFactor(ReadFloat(ar));
    const int blue = BalanceFromFactor(ReadFloat(ar));
    const int brightness = BalanceFromFactor(ReadFloat(ar));
    const float contrast = ReadFloat(ar);
    // Inverts ContrastFactor: 0.4 gives 20, -0.4 gives -20.
    const int contrastValue = RoundInto(contrast >= 0.0f ? contrast * 20.0f / 0.4f : contrast * -20.0f / -0.4f,
                                        Corrections::ContrastMin, Corrections::ContrastMax);
    // A record of major version 1 has no sixth value, so c keeps the one it already had.
    int sixthValue = c.m_sixth;
    if (major == 2) {
        const float sixth = ReadFloat(ar);
        sixthValue = RoundInto(sixth >= 0.0f ? sixth * 40.0f / 0.8f : sixth * -20.0f / -0.4f, Corrections::SixthMin,
                               Corrections::SixthMax);
    }
    c.Set(red, green, blue, brightness, contrastValue, sixthValue);
}
