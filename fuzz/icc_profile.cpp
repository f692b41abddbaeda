// ICC profiles: the walk with the description collector (as colour spaces and the colour-management
// dialog read them, with and without acceptance lists), and every tag decoded as a description.

#include "FuzzSupport.h"

#include "Ostra/IccMemoryReader.h"
#include "Ostra/IccReadDesc.h"
#include "Ostra/IccReader.h"

#include <cstdlib>

namespace
{
class DecodeEverything : public fyx::iccReadFn
{
public:
    int Header(const std::uint8_t*) override { return 0; }
    int Tag(std::uint32_t, const std::uint8_t* bytes, std::uint32_t size) override
    {
        if (!bytes)
            return 0;
        IccDescription description;
        QByteArray text;
        const int result = ReadIccDescription(bytes, size, description);
        if (result != 0 && result != ICC_MALFORMED_TAG && result != ICC_UNSUPPORTED_TAG)
            std::abort();
        if (result == 0)
            IccDescriptionText(description, text);
        return 2;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzSupport::Bytes(data, size);
    {
        IccMemoryReader reader(bytes);
        iccReadDesc desc;
        const int result = ReadIccProfileTags(reader, desc);
        if (result < ICC_BAD_TAG_TABLE || result > 1)
            std::abort();
    }
    {
        IccMemoryReader reader(bytes);
        iccReadDesc desc(iccReadDesc::SourceClasses, iccReadDesc::SourceColorSpaces);
        ReadIccProfileTags(reader, desc);
    }
    IccMemoryReader reader(bytes);
    DecodeEverything everything;
    if (ReadIccProfileTags(reader, everything) > 0)
        std::abort();
    return 0;
}
