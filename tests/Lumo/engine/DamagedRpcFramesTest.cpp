#include "Lumo/engine/CRIPServerTask.h"
#include "Lumo/engine/PrintSettings.h"
#include "Lumo/engine/RIPClient.h"
#include "platform/RpcClient.h"
#include "platform/RpcFrameReader.h"
#include "platform/RpcOutput.h"

#include "support/DamagedInputs.h"

#include <gtest/gtest.h>

namespace
{

class SmallSettings : public PrintSettingsSource
{
public:
    HRESULT BuildPrintSettings(PrintSettings& block) override
    {
        block.Clear();
        block.WriteInt32(DWORD(2451939)).WriteByte(0).WriteString("printer");
        return S_OK;
    }
};

// A client's whole session. The first connect of a fresh table binds the context that later
// frames name; damage turns any of them into any other.
QByteArray Session()
{
    QByteArray session = RpcOutput().WriteUInt16(0).Frame();
    session += RpcOutput().WriteUInt16(1).WriteBytes("Studio").WriteBytes("2.1").Frame();
    session += RpcOutput().WriteUInt16(3).WriteUInt64(1).Frame();
    session += RpcOutput().WriteUInt16(2).WriteUInt64(1).Frame();
    session += RpcOutput().WriteUInt16(1).WriteBytes(QByteArray(300, 'x')).WriteBytes("").Frame();
    return session;
}

// Damaged request streams through the frame reader and the real procedures: every frame is
// answered with something its client can read, or the stream is given up; whatever the damage,
// the connection's handles are run down and the table is left empty.
TEST(DamagedRpcFrames, RequestStreamsAreAnsweredOrRefused)
{
    DamagedInputs::ExpectOnlyCleanFailures(Session(), [](const QByteArray& bytes) {
        ClientConnections connections;
        const auto procedures = CRIPServerTask::MakeProcedures(connections, std::make_shared<SmallSettings>());
        RpcFrameReader reader(2, 64 * 1024);
        RpcContextTable contexts;
        std::size_t at = 0;
        for (;;)
        {
            at += reader.Append(bytes.constData() + at, std::size_t(bytes.size()) - at);
            QByteArray body;
            if (reader.Next(body) != RpcFrameReader::Frame)
                break;
            RpcClient::Answer answer;
            ASSERT_TRUE(RpcClient::ParseAnswer(procedures->Dispatch(body, contexts), answer));
        }
        procedures->RunDown(contexts);
        ASSERT_EQ(connections.Count(), 0);
    });
}

// Damaged answers as a client reads them: a settings answer and a connect answer.
TEST(DamagedRpcFrames, AnswersAreReadOrRefused)
{
    const QByteArray settings = RpcOutput().WriteUInt32(0).WriteInt16(0).WriteBytes(QByteArray(40, 's')).Body();
    const QByteArray connect = RpcOutput().WriteUInt32(0).WriteInt16(0).WriteUInt64(7).Body();
    for (const QByteArray& valid : {settings, connect})
        DamagedInputs::ExpectOnlyCleanFailures(valid, [](const QByteArray& bytes) {
            RpcClient::Answer answer;
            if (!RpcClient::ParseAnswer(bytes, answer) || answer.fault != 0)
                return;
            RpcInput copy = answer.out;
            QByteArray block;
            ULONGLONG handle = 0;
            if (RIPClient::ReadBlock(answer.out, block) != RPC_S_OK)
            {
                ASSERT_TRUE(block.isEmpty());
            }
            if (RIPClient::ReadHandle(copy, handle) != RPC_S_OK)
            {
                ASSERT_EQ(handle, 0u);
            }
        });
}

} // namespace
