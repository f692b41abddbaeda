#pragma once
// A colour space as image colour management takes it: one of the nine built-in RGB spaces
// (gammas and primaries) or an ICC profile, with one handle per rendering intent (0 perceptual,
// 1 relative colorimetric, 2 saturation, 3 absolute colorimetric), each made on first request and
// released with the space. Spaces are shared through std::shared_ptr; the handles belong to them.

#include "Ostra/ColorProfile.h"
#include "platform/DeviceContext.h"
#include "platform/IcmColorSpace.h"

#include <memory>
#include <mutex>

class ColorSpace
{
public:
    // The description of a space: immutable once built, shared by the spaces made over it.
    struct Data
    {
        enum Kind : BYTE
        {
            KindIndex = 1,   // a built-in space with its index
            KindNumeric = 2, // gammas and endpoints
            KindProfile = 4, // an ICC profile
        };

        BYTE kind = 0;
        int index = 0;
        float gammas[3] = {};
        // The D50-adapted RGB-to-XYZ matrix by columns: X, Y, Z of red, then green, then blue.
        float endpoints[9] = {};
        ColorProfilePtr profile;

        // The logical colour space for an intent (0 to 3): endpoints in 2.30 and gammas in 16.16
        // fixed point, truncated toward zero, for numeric data; the profile's path for a profile.
        // E_UNEXPECTED (CMyException, source IcmBase, line 1125) for data of neither kind.
        LogColorSpace MakeLogColorSpace(int intent) const;
        // A handle for the intent. Raises CMyException with the system's error (line 1117 for
        // numeric data, 1122 for a profile) when it cannot be made.
        std::unique_ptr<IcmColorSpace> CreateHandle(int intent) const;

        bool Equals(const Data& other) const;
    };

    explicit ColorSpace(std::shared_ptr<const Data> data);
    ~ColorSpace();
    ColorSpace(const ColorSpace&) = delete;
    ColorSpace& operator=(const ColorSpace&) = delete;

    const Data& GetData() const { return *m_data; }

    // The handle for intent 0 to 3, made on first request (thread-safe) and kept; any other intent
    // raises CMyException E_INVALIDARG (source IcmBase, line 1032).
    HCOLORSPACE GetHandle(int intent);

    // The same space: the same data; two built-in spaces of one index; equal numbers bit for bit;
    // two profiles of equal descriptions (ignoring case), or of the same file when neither has a
    // description; a built-in space and a profile whose description names it. Reading a profile's
    // description may raise.
    bool Equals(const ColorSpace& other) const;

private:
    std::shared_ptr<const Data> m_data;
    std::mutex m_lock;
    std::unique_ptr<IcmColorSpace> m_handles[4];
};

using ColorSpacePtr = std::shared_ptr<ColorSpace>;

// A new space over the shared data of built-in space code (1 to 9); other codes raise
// CMyException E_INVALIDARG (source IcmBase, line 1005).
ColorSpacePtr GetStandardColorSpace(int code);
// A space of kind profile.
ColorSpacePtr MakeColorSpaceFromProfile(const ColorProfilePtr& profile);
