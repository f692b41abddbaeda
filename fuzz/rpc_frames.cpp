// The client interface's frame reader and procedures, over the bytes as a connection would bring
// them: the first byte picks how the stream is cut into reads, the rest is the stream. Every frame
// is dispatched through the real procedures (a settings source that writes a small block, or
// fails when the frame asks for it), every answer must parse, and the handles left are run down.

#include "FuzzSupport.h"

#include "Lumo/engine/CRIPServerTask.h"
#include "Lumo/engine/PrintSettings.h"
#include "platform/RpcFault.h"
#include "platform/RpcFrameReader.h"
#include "platform/RpcInput.h"

#include <cstdlib>
#include <stdexcept>

namespace
{

class Settings : public PrintSettingsSource
{
public:
    HRESULT BuildPrintSettings(PrintSettings& block) override
    {
        block.Clear();
        block.WriteInt32(DWORD(2451939)).WriteByte(0);
        if (++m_builds % 3 == 0)
            throw std::runtime_error("unreadable profile");
        block.WriteString("printer");
        return S_OK;
    }

private:
    int m_builds = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t chunk = std::size_t(data[0]) + 1;
    static ClientConnections connections;
    const auto procedures = CRIPServerTask::MakeProcedures(connections, std::make_shared<Settings>());

    RpcFrameReader reader(2, 64 * 1024);
    RpcContextTable contexts;
    std::size_t at = 1;
    for (;;)
    {
        if (at < size && reader.Room() > 0)
            at += reader.Append(reinterpret_cast<const char*>(data) + at, std::min(chunk, size - at));
        QByteArray body;
        const RpcFrameReader::Result result = reader.Next(body);
        if (result == RpcFrameReader::BadLength)
            break;
        if (result == RpcFrameReader::NeedMore)
        {
            if (at >= size)
                break;
            continue;
        }
        const QByteArray answer = procedures->Dispatch(body, contexts);
        try
        {
            RpcInput in(answer);
            if (in.ReadUInt32() != 0)
                in.ExpectEnd();
            else
                in.ReadInt16();
        }
        catch (const RpcFault&)
        {
            std::abort(); // an answer that its own client could not read
        }
    }
    procedures->RunDown(contexts);
    if (contexts.Size() != 0)
        std::abort();
    return 0;
}
