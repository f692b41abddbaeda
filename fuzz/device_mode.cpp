// Device modes as the settings store them: checked, then what is accepted written again (it must
// read back the same), made to fit a printer and turned into job options.

#include "FuzzSupport.h"

#include "platform/DevMode.h"
#include "platform/FakePrintSystem.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzSupport::Bytes(data, size);
    DevMode dm;
    if (!DevMode::Parse(bytes, dm))
        return 0;
    if (DevMode::StatedSize(bytes) > bytes.size())
        std::abort();
    DevMode again;
    if (!DevMode::Parse(dm.ToBytes(), again) || !(again == dm))
        std::abort();
    static const PrinterCapabilities caps = FakePrintSystem::PhotoPrinter();
    const DevMode fitted = PrintSystem::FitDevMode(caps, dm);
    PrintSystem::JobOptions(caps, fitted);
    return 0;
}
