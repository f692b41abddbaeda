// The answers of a printer driver to the private escape: every answer (its result, its length
// and its bytes) comes from the input, and every query of the escape runs over them. A framing
// block must never reach beyond the buffer it came in.

#include "FuzzSupport.h"

#include "Lumo/print/CutList.h"
#include "Lumo/print/PrinterEscape.h"
#include "platform/FakePrintSystem.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzSupport::Bytes(data, size);
    int at = 0;
    int lastAnswerSize = 0; // the buffer the driver handed back last
    FakePrintSystem fake;
    fake.driverEscape = [&](const QString&, int, const QByteArray&, QByteArray& out) {
        if (at + 2 > bytes.size())
            return 0;
        const int result = static_cast<signed char>(bytes[at]);
        const int length = static_cast<unsigned char>(bytes[at + 1]);
        at += 2;
        // Length 255 keeps the caller's size; anything else is the driver's own.
        const QByteArray answer = bytes.mid(at, length == 255 ? out.size() : length);
        at += answer.size();
        if (length == 255)
            out.replace(0, answer.size(), answer);
        else
            out = answer;
        lastAnswerSize = out.size();
        return result;
    };
    ScopedPrintSystem installed(fake);
    const PrinterEscape escape(QStringLiteral("Fuzz"));
    escape.IsOwnDriver();
    escape.CanPassThrough();
    escape.SupportsFormat(QStringLiteral("JPEG"));
    const auto block = escape.Block(PrinterEscape::Header(34), PrinterEscape::Header(35));
    // The block's bytes lie inside the buffer of the data request, after its own byte count (a
    // driver that keeps the caller's size hands back zeros beyond what it wrote, so the input's
    // length is no bound).
    if (block && (block->size() + 4 > lastAnswerSize || block->size() + 4 > int(PrinterEscape::kMaxBlock)))
        std::abort();
    escape.MaxCuts(1);
    escape.DriverAccepts(2);
    escape.SendCaptionText(QStringLiteral("Caption"));
    CutList list;
    list.direction = CutList::DirectionAcrossY;
    list.positions = {1, 2, 3};
    escape.SendCutList(list, 0.5f);
    escape.SendEmptyCutList();
    return 0;
}
