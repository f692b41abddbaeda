// Archive record readers: strings, blobs, VARIANTs, SAFEARRAYs, identities, corrections, GUIDs.
// The first byte picks the reader (or all of them in turn until the data ends); the rest is the
// record.

#include "FuzzSupport.h"

#include "Ostra/Corrections.h"
#include "Ostra/Guid.h"
#include "Ostra/ObjectID.h"
#include "Ostra/SafeArray.h"
#include "Ostra/Variant.h"

#include <cstdlib>

namespace
{

void ReadOne(Archive& ar, int which)
{
    switch (which)
    {
    case 0:
    {
        CString s;
        ar.ReadString(s);
        break;
    }
    case 1:
    {
        QByteArray b;
        ar.ReadBlob(b);
        break;
    }
    case 2:
    {
        Variant v(LONG(1));
        try
        {
            ar.ReadVariant(v);
        }
        catch (const Archive::Exception&)
        {
            if (!v.IsEmpty())
                std::abort(); // documented: left empty when anything raises
            throw;
        }
        if (v.IsArray())
        {
            const SafeArray& a = v.Array();
            const unsigned size = SafeArray::FixedElementSize(a.ElementType());
            if (size && a.DataSize() != a.ElementCount() * size)
                std::abort();
        }
        // What callers do with catalog keys and properties.
        v.ToString();
        v.ToDouble();
        v.ToInt32();
        break;
    }
    case 3:
    {
        SafeArray a;
        ar.ReadSafeArray(a);
        break;
    }
    case 4:
    {
        CString id;
        ReadObjectID(ar, id);
        break;
    }
    case 5:
    {
        Corrections c;
        ReadCorrections(ar, c);
        c.GetToneCurves();
        break;
    }
    default:
    {
        Guid g;
        ar.ReadGuid(g);
        ar.ReadSchema();
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int which = data[0] % 8;
    FuzzSupport::OnBothMedia(FuzzSupport::Bytes(data + 1, size - 1), [&](Archive& ar) {
        if (which < 7)
        {
            ReadOne(ar, which);
            return;
        }
        // Every reader in turn over one record stream, as a settings record is laid out.
        for (int i = 0; i < 64; ++i)
            ReadOne(ar, i % 7);
    });
    return 0;
}
