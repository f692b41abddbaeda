/*
 * Turns colour-space codes, profile paths and embedded profile bytes into ColorSpace objects, and
 * answers handle and comparison questions about an image's space. A derived GetImageColorSpace
 * picks the space, and the two public queries work on its result. Code -2 stands for a profile
 * supplied with it; other codes go on to MakeColorSpaceFromStandardCode.
 */
#include "Lumo/colour/IcmSourceSpace.h"

#include "Ostra/CMyException.h"
#include "Ostra/ColorProfile.h"
#include "Ostra/Variant.h"
#include "imaging/Item.h"

namespace
{
constexpr const char* kSource = "Icm";
constexpr int kNullSpaceLine = 16;
constexpr int kUnexpectedCodeLine = 44;
constexpr int kEmptyProfileLine = 92;

constexpr HRESULT kInvalidProfile = static_cast<HRESULT>(0x800707DB); // ERROR_INVALID_PROFILE

// Hands the bytes of an embedded profile to the temporary file in one write.
class BytesReader : public ColorProfile::ProfileReader
{
public:
    explicit BytesReader(const QByteArray& bytes) : m_bytes(bytes) {}
    void Read(ColorProfile::ProfileStream& stream) override
    {
        stream.Write(m_bytes.constData(), std::size_t(m_bytes.size()));
    }

private:
    // A reference, not a copy: the byte array must outlive the reader.
    const QByteArray& m_bytes;
};
} // namespace

HCOLORSPACE IcmSourceSpace::GetColorSpaceHandle(const CColorManagement::Settings& settings, const Item* image)
{
    // This reference ends on return, so the raw handle stays usable only if the override keeps the
    // space itself, as GlobalSourceSpace does in m_space.
    const ColorSpacePtr space = GetImageColorSpace(settings, image);
    return space ? space->GetHandle(settings.Intent) : nullptr;
}

bool IcmSourceSpace::IsSameSpace(const CColorManagement::Settings& settings, const Item* image,
                                 const ColorSpacePtr& space)
{
    if (!space)
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", kSource, kNullSpaceLine);
    const ColorSpacePtr own = GetImageColorSpace(settings, image);
    return own && own->Equals(*space);
}

ColorSpacePtr IcmSourceSpace::GetSRgb()
{
    if (!m_sRgb)
        m_sRgb = GetStandardColorSpace(1);
    return m_sRgb;
}

ColorSpacePtr IcmSourceSpace::getColorSpace(const QByteArray& profile)
{
    if (profile.isEmpty())
        throw CMyException(kInvalidProfile, "hr", kSource, kEmptyProfileLine);
    BytesReader reader(profile);
    return MakeColorSpaceFromProfile(std::make_shared<ColorProfile>(reader));
}

ColorSpacePtr MakeColorSpaceFromStandardCode(int code)
{
    if (code == -1)
        return nullptr;
    // The two functions below take -2 before they call this one, so it arrives here only from a
    // direct caller, without a profile to build from.
    if (code == 0 || code == -2)
        throw CMyException(E_UNEXPECTED, "E_UNEXPECTED", kSource, kUnexpectedCodeLine);
    return GetStandardColorSpace(code);
}

ColorSpacePtr MakeColorSpaceFromCode(int code, const CString& path)
{
    if (code == -2)
        return MakeColorSpaceFromProfile(std::make_shared<ColorProfile>(path));
    return MakeColorSpaceFromStandardCode(code);
}

ColorSpacePtr MakeColorSpaceFromEntry(int code, const QByteArray& profile)
{
    if (code == -2)
        return IcmSourceSpace::getColorSpace(profile);
    return MakeColorSpaceFromStandardCode(code);
}

bool QueryImageIcmKey(const Item* image, const CString& propertyName, LONG& key)
{
    if (!image || image->GetKind() != Item::Kind::Image)
        return false;
    Variant value;
    const HRESULT read = image->GetProperty(propertyName, value);
    // An image without the property carries no key: it is drawn as sRGB.
    if (read == DISP_E_MEMBERNOTFOUND)
        return false;
    // True with key untouched: the caller has to give key a value beforehand, or it reads an unset
    // one.
    if (FAILED(read))
        return true;
    Variant converted;
    const HRESULT hr = value.ChangeType(VT_I4, converted);
    // A type mismatch means the value is no number and falls through to false. Another failure,
    // such as an overflow, counts as a key that could not be read.
    if (FAILED(hr) && hr != DISP_E_TYPEMISMATCH)
        return true;
    if (SUCCEEDED(hr) && converted.Int32() != 0)
    {
        key = converted.Int32();
        return true;
    }
    return false;
}
