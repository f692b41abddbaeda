/*
 * Runs the RIP server task and talks to it with real clients over a socket in a temporary
 * directory. A client opens the connection, gets a handle from ConnectClient, and uses it to fetch
 * the settings block and to disconnect. The server and the tests share the settings source and the
 * connection table, so a test can make the source fail or look at the table directly while clients
 * are connected. The server must be started before a client opens.
 */
#include "Lumo/engine/CRIPServerTask.h"
#include "Lumo/engine/PrintSettings.h"
#include "Lumo/engine/RIPClient.h"
#include "Lumo/engine/RIPInterface.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <sys/stat.h>

#include "support/Eventually.h"

#include <gtest/gtest.h>

namespace
{

// Writes a fixed block, fails with an HRESULT, or raises after writing part of one.
class FakeSettings : public PrintSettingsSource
{
public:
    enum Mode
    {
        Writes,
        ReturnsFailure,
        RaisesMidway
    };

    HRESULT BuildPrintSettings(PrintSettings& block) override
    {
        // The counter and the mode are atomic because server threads come through here, several at
        // once in the last test, while the test thread may set the mode.
        ++builds;
        block.Clear();
        if (mode == ReturnsFailure)
            return E_FAIL;
        block.WriteInt32(DWORD(2451939)).WriteByte(0);
        // Raises after two fields are already in the block, so a test can tell whether the
        // half-written part reaches the client.
        if (mode == RaisesMidway)
            throw std::runtime_error("profile unreadable");
        block.WriteString(CString::fromUtf8("Printer \xE2\x82\xAC"));
        return S_OK;
    }

    std::atomic<Mode> mode{Writes};
    std::atomic<int> builds{0};
};

class CRIPServerTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        options.directory = dir.path();
        options.threads = 4;
        // The task is only built here. Each test starts it, which lets some check what happens
        // before the first start.
        task = std::make_unique<CRIPServerTask>(nullptr, "rip_test", settings, connections, options);
    }

    void Open(RIPClient& client) { ASSERT_EQ(client.Open(dir.path(), "rip_test"), RPC_S_OK); }

    // Returns the handle of a new connection. It uses EXPECT because gtest allows ASSERT only in
    // functions that return void.
    ULONGLONG Connect(RIPClient& client, const QByteArray& first = "app", const QByteArray& second = "1.0")
    {
        ULONGLONG handle = 0;
        // A start value that no expected answer has, so a 0 afterwards was really written by the
        // call.
        short status = -5;
        EXPECT_EQ(client.ConnectClient(first, second, handle, status), RPC_S_OK);
        EXPECT_EQ(status, 0);
        return handle;
    }

    // Members are destroyed from the last to the first. The task goes first and stops its server
    // while the table, the settings and the directory still exist.
    QTemporaryDir dir;
    RpcServer::Options options;
    std::shared_ptr<FakeSettings> settings = std::make_shared<FakeSettings>();
    ClientConnections connections;
    std::unique_ptr<CRIPServerTask> task;
};

TEST(ClientConnections, IdsGrowAndAreNeverReused)
{
    ClientConnections table;
    int first = 0, second = 0, third = 0;
    EXPECT_EQ(table.ConnectClient("a", "b", first), 0);
    EXPECT_EQ(table.ConnectClient("c", "d", second), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    // A successful disconnect sets its argument to 0. Working on a copy keeps the old id in first
    // for the repeated disconnect below.
    int closing = first;
    EXPECT_EQ(table.DisconnectClient(closing), 0);
    EXPECT_EQ(closing, 0);
    EXPECT_EQ(table.ConnectClient("e", "f", third), 0);
    EXPECT_EQ(third, 3);

    int gone = first;
    EXPECT_EQ(table.DisconnectClient(gone), RIPInterface::StatusUnknownConnection);
    EXPECT_EQ(gone, first); // an unknown id is left as it came
    table.ClientRundown(second);
    table.ClientRundown(second); // a second run-down of the same id is harmless
    ASSERT_EQ(table.Count(), 1);
    EXPECT_EQ(table.Connections().front().first, "e");
}

TEST_F(CRIPServerTaskTest, ServesLivenessConnectionsAndTheSettingsBlock)
{
    task->StartServer();
    ASSERT_EQ(task->StartResult(), RPC_S_OK);
    EXPECT_FALSE(task->IsStopped());

    RIPClient client;
    Open(client);
    short status = -5;
    EXPECT_EQ(client.Alive(status), RPC_S_OK);
    EXPECT_EQ(status, 0);

    // 8-bit client texts are Windows-1252.
    const ULONGLONG handle = Connect(client, QByteArray("Studio \x80", 8), "v2");
    ASSERT_NE(handle, 0u);
    ASSERT_EQ(connections.Count(), 1);
    EXPECT_EQ(connections.Connections().front().first, CString::fromUtf8("Studio \xE2\x82\xAC"));
    EXPECT_EQ(connections.Connections().front().second, "v2");

    QByteArray block;
    EXPECT_EQ(client.GetPrintSettings(handle, block, status), RPC_S_OK);
    EXPECT_EQ(status, 0);
    PrintSettings expected;
    settings->BuildPrintSettings(expected);
    EXPECT_EQ(block, expected.Bytes());

    // Only the copy is zeroed by the disconnect. The original value is kept to show that a closed
    // handle is refused by the call itself, not through the status.
    ULONGLONG closing = handle;
    EXPECT_EQ(client.DisconnectClient(closing, status), RPC_S_OK);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(closing, 0u);
    EXPECT_EQ(connections.Count(), 0);
    // The closed handle is no longer a live handle of this connection.
    EXPECT_EQ(client.GetPrintSettings(handle, block, status), RPC_X_SS_CONTEXT_MISMATCH);
}

// Handles do not show the table's ids, so the test disconnects chosen ids in the table itself. Id
// 3 can be removed only if the third client received it, and id 1 must still be unknown.
TEST_F(CRIPServerTaskTest, IdsThroughTheWire)
{
    task->StartServer();
    RIPClient a, b, c;
    Open(a);
    Open(b);
    Open(c);
    ULONGLONG first = Connect(a);
    Connect(b);
    ASSERT_EQ(connections.Count(), 2);
    short status = -5;
    ASSERT_EQ(a.DisconnectClient(first, status), RPC_S_OK);
    Connect(c);
    // The third client got id 3 (two were given before, one of them closed since).
    int probe = 3;
    EXPECT_EQ(connections.DisconnectClient(probe), 0);
    probe = 1;
    EXPECT_EQ(connections.DisconnectClient(probe), RIPInterface::StatusUnknownConnection);
}

TEST_F(CRIPServerTaskTest, DisconnectOfAnIdTheTableNoLongerHoldsIsStatusTwo)
{
    task->StartServer();
    RIPClient client;
    Open(client);
    ULONGLONG handle = Connect(client);
    // The table is new in each test, so the only client has id 1.
    connections.ClientRundown(1); // the table lost the id; the handle is still live
    short status = -5;
    EXPECT_EQ(client.DisconnectClient(handle, status), RPC_S_OK);
    EXPECT_EQ(status, RIPInterface::StatusUnknownConnection);
    // A disconnect that the table does not know leaves the client's handle as it was.
    EXPECT_NE(handle, 0u);

    // A zero handle is allowed here and answers with a status, whereas GetPrintSettings refuses it
    // as a failed call.
    ULONGLONG none = 0;
    EXPECT_EQ(client.DisconnectClient(none, status), RPC_S_OK);
    EXPECT_EQ(status, RIPInterface::StatusUnknownConnection);
}

TEST_F(CRIPServerTaskTest, SettingsFailuresAnswerAnEmptyBlock)
{
    task->StartServer();
    RIPClient client;
    Open(client);
    const ULONGLONG handle = Connect(client);
    for (const FakeSettings::Mode mode : {FakeSettings::RaisesMidway, FakeSettings::ReturnsFailure})
    {
        settings->mode = mode;
        // Filled beforehand, so an empty block afterwards shows that the call replaced the old
        // content. Call and status both report success; only the empty block tells the client that
        // the settings failed.
        QByteArray block("stale");
        short status = -5;
        EXPECT_EQ(client.GetPrintSettings(handle, block, status), RPC_S_OK);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(block.isEmpty());
    }
    QByteArray block;
    short status = -5;
    EXPECT_EQ(client.GetPrintSettings(0, block, status), RPC_X_SS_IN_NULL_CONTEXT);
}

TEST_F(CRIPServerTaskTest, ClientsThatGoAreRunDownAndMayComeBack)
{
    task->StartServer();
    {
        RIPClient client;
        Open(client);
        Connect(client);
        Connect(client);
    }
    // The server notices the closed connection in its own time, so the count is polled rather than
    // checked once.
    ASSERT_TRUE(Eventually([&] { return connections.Count() == 0; }));
    RIPClient again;
    Open(again);
    Connect(again);
    EXPECT_EQ(connections.Count(), 1);
}

TEST_F(CRIPServerTaskTest, StartAndStopInAnyOrder)
{
    task->StopServer(); // never started: at once
    EXPECT_TRUE(task->IsStopped());

    task->StartServer();
    task->StartServer(); // already listening: nothing changes
    EXPECT_FALSE(task->IsStopped());
    RIPClient client;
    Open(client);
    Connect(client);

    task->StopServer();
    EXPECT_TRUE(task->IsStopped());
    // No polling here: StopServer returns only after the open connections have been run down.
    EXPECT_EQ(connections.Count(), 0); // run down with the connection
    task->StopServer();
    EXPECT_TRUE(task->IsStopped());
    EXPECT_FALSE(QFile::exists(task->SocketPath()));

    task->StartServer();
    ASSERT_EQ(task->StartResult(), RPC_S_OK);
    RIPClient later;
    Open(later);
    short status = -5;
    EXPECT_EQ(later.Alive(status), RPC_S_OK);
    task.reset(); // the destructor stops it
    EXPECT_EQ(later.Alive(status), RPC_S_CALL_FAILED);
}

// The server refuses a directory that everyone may write to. StartServer itself reports nothing,
// so the reason is read from StartResult. With owner-only rights the same task object can start
// after all.
TEST_F(CRIPServerTaskTest, AFailedStartIsSilentAndStopped)
{
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    task->StartServer();
    EXPECT_EQ(task->StartResult(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(task->IsStopped());
    task->StopServer();
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0700), 0);
    task->StartServer();
    EXPECT_EQ(task->StartResult(), RPC_S_OK);
}

// Puts 32 clients on a server set to 4 threads, each with ten fetches, 320 in all. Every block
// must match the expected bytes exactly.
TEST_F(CRIPServerTaskTest, ManyClientsFetchAtOnce)
{
    task->StartServer();
    PrintSettings expected;
    settings->BuildPrintSettings(expected);
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 32; ++i)
        threads.emplace_back([&] {
            RIPClient client;
            // A thread that meets an error just returns, and the missing count shows up as fewer
            // than 32 at the end.
            if (client.Open(dir.path(), "rip_test") != RPC_S_OK)
                return;
            ULONGLONG handle = 0;
            short status = -5;
            if (client.ConnectClient("a", "b", handle, status) != RPC_S_OK || handle == 0)
                return;
            for (int round = 0; round < 10; ++round)
            {
                QByteArray block;
                if (client.GetPrintSettings(handle, block, status) != RPC_S_OK || block != expected.Bytes())
                    return;
            }
            if (client.DisconnectClient(handle, status) != RPC_S_OK || status != 0)
                return;
            ++good;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(good, 32);
    // Can be checked at once, because each counted client disconnected before its thread was
    // joined.
    EXPECT_EQ(connections.Count(), 0);
}

} // namespace
