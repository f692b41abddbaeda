/*
 * Turns the description of a colour space into handles and compares such descriptions. GetHandle
 * checks the intent, then has the shared Data build a logical colour space and create the handle,
 * which the ColorSpace keeps in the slot of that intent. The Data is not changed after
 * construction, so several spaces can share it; the lock guards the handle slots.
 */
#include "Ostra/ColorSpace.h"

#include "Ostra/CMyException.h"
#include "Ostra/StandardColorSpaces.h"
#include "platform/Win32Error.h"

#include <cstring>

namespace
{
constexpr const char* kSource = "IcmBase";
constexpr int kStandardCodeLine = 1005;
constexpr int kIntentLine = 1032;
constexpr int kNumericHandleLine = 1117;
constexpr int kProfileHandleLine = 1122;
constexpr int kUnexpectedDataLine = 1125;

constexpr double kFixed30 = 1073741824.0; // 2^30
constexpr double kFixed16 = 65536.0;       // 2^16
} // namespace

LogColorSpace ColorSpace::Data::MakeLogColorSpace(int intent) const
{
    LogColorSpace space;
    space.intent = intent;
    if (kind & KindNumeric)
    {
        // Fixed point by scaling and truncation: an endpoint of 0.5 becomes 536870912, and a gamma
        // of 2.2 becomes 144179 (from 144179.2).
        for (int i = 0; i < 9; ++i)
            space.endpoints[i] = static_cast<LONG>(double(endpoints[i]) * kFixed30);
        for (int i = 0; i < 3; ++i)
            space.gammas[i] = static_cast<DWORD>(double(gammas[i]) * kFixed16);
    }
    else if ((kind & KindProfile) && profile)
        space.fileName = profile->GetPath();
    else
        throw CMyException(E_UNEXPECTED, "E_UNEXPECTED", kSource, kUnexpectedDataLine);
    return space;
}

std::unique_ptr<IcmColorSpace> ColorSpace::Data::CreateHandle(int intent) const
{
    const LogColorSpace space = MakeLogColorSpace(intent);
    std::unique_ptr<IcmColorSpace> handle = IcmColorSpace::Create(space);
    // The file name is set for profile data alone, so an empty one marks numeric data and picks
    // the reported line.
    if (!handle)
        throw CMyException(HRESULT_FROM_WIN32(GetLastError()), "hr", kSource,
                           space.fileName.isEmpty() ? kNumericHandleLine : kProfileHandleLine);
    return handle;
}

bool ColorSpace::Data::Equals(const Data& other) const
{
    if (this == &other)
        return true;
    // The kinds are bits, so data may carry several. The first kind that both sides have decides,
    // in the order index, numbers, profile.
    if ((kind & KindIndex) && (other.kind & KindIndex))
        return index == other.index;
    if ((kind & KindNumeric) && (other.kind & KindNumeric))
        return std::memcmp(gammas, other.gammas, sizeof gammas) == 0 &&
               std::memcmp(endpoints, other.endpoints, sizeof endpoints) == 0;
    const bool profile1 = (kind & KindProfile) && profile;
    const bool profile2 = (other.kind & KindProfile) && other.profile;
    if (profile1 && profile2)
    {
        if (profile == other.profile)
            return true;
        // The first request for a description opens the profile's file, so comparing can be slow
        // and can throw.
        const CString& a = profile->GetDescriptions().description;
        const CString& b = other.profile->GetDescriptions().description;
        // Two profiles without a description tell nothing about themselves: only the same file
        // is the same space.
        if (a.isEmpty() && b.isEmpty())
            return profile->GetPath() == other.profile->GetPath();
        // If just one description is empty, the texts differ and so do the spaces.
        return a.compare(b, Qt::CaseInsensitive) == 0;
    }
    if ((kind & KindIndex) && profile2)
        return MatchStandardSpaceName(index, other.profile->GetDescriptions().description);
    if (profile1 && (other.kind & KindIndex))
        return MatchStandardSpaceName(other.index, profile->GetDescriptions().description);
    return false;
}

ColorSpace::ColorSpace(std::shared_ptr<const Data> data) : m_data(std::move(data))
{
}

ColorSpace::~ColorSpace() = default;

HCOLORSPACE ColorSpace::GetHandle(int intent)
{
    if (intent < 0 || intent > 3)
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", kSource, kIntentLine);
    // Covers creation too, so two threads cannot both fill a slot. If CreateHandle throws, the
    // slot stays empty and the next call tries again.
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_handles[intent])
        m_handles[intent] = m_data->CreateHandle(intent);
    return m_handles[intent].get();
}

bool ColorSpace::Equals(const ColorSpace& other) const
{
    return m_data->Equals(*other.m_data);
}

ColorSpacePtr GetStandardColorSpace(int code)
{
    std::shared_ptr<const ColorSpace::Data> data = StandardColorSpaces::GetData(code);
    if (!data)
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", kSource, kStandardCodeLine);
    return std::make_shared<ColorSpace>(std::move(data));
}

ColorSpacePtr MakeColorSpaceFromProfile(const ColorProfilePtr& profile)
{
    auto data = std::make_shared<ColorSpace::Data>();
    data->kind = ColorSpace::Data::KindProfile;
    // A null profile is accepted here; GetHandle then raises E_UNEXPECTED.
    data->profile = profile;
    return std::make_shared<ColorSpace>(std::move(data));
}
