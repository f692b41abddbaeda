/*
 * Runs an RPC server and its clients in one process over a Unix socket in a temporary folder, and
 * checks what the client sees against what the test procedures recorded. Each test sets its
 * options, makes a server, calls Listen and only then connects clients. Some tests use the
 * client's calls, others push hand-built frames through SendRaw to reach states a well-behaved
 * client would not. Effects that show up on the server's side after a client has gone are polled
 * with Eventually, while short sleeps are used where something must be shown not to happen.
 */
#include "platform/RpcClient.h"
#include "platform/RpcEndpoint.h"
#include "platform/RpcServer.h"

#include "RpcTestInterface.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "support/Eventually.h"

#include <gtest/gtest.h>

namespace
{

constexpr const char* Name = "rpc_test";

// A socket at the path that nobody listens on, as a server that died leaves it.
void BindStaleSocket(const QByteArray& file)
{
    // Closing the descriptor does not unlink the path, so the socket file stays behind with no
    // listener. The zeroed address supplies the terminator, since memcpy copies only the bytes of
    // the path.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, file.constData(), std::size_t(file.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// Gives each test its own folder, options and procedures. Servers are locals of the test bodies,
// so they are destroyed before these members, and the procedures can still record into test while
// a server shuts down.
class RpcServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        options.directory = dir.path();
        options.threads = 4;
    }

    // Uses the options as they stand at the call, so a test changes them before making its server.
    std::unique_ptr<RpcServer> MakeServer()
    {
        return std::make_unique<RpcServer>(Name, test.procedures, options);
    }

    void Connect(RpcClient& client) { ASSERT_EQ(client.Connect(Name, dir.path()), RPC_S_OK); }

    // Opens a context through procedure 1 and returns its handle, or 0 on a fault. It uses EXPECT
    // because gtest's ASSERT macros need a function that returns void.
    static ULONGLONG Open(RpcClient& client, const QByteArray& text)
    {
        RpcClient::Answer answer;
        EXPECT_EQ(client.Call(1, RpcOutput().WriteBytes(text), answer), RPC_S_OK);
        EXPECT_EQ(answer.fault, 0u);
        return answer.fault == 0 ? answer.out.ReadUInt64() : 0;
    }

    // Returns the whole answer without judging the fault, because some callers expect one. Only
    // the transport must succeed here.
    static RpcClient::Answer CallWithHandle(RpcClient& client, WORD procedure, ULONGLONG handle)
    {
        RpcClient::Answer answer;
        EXPECT_EQ(client.Call(procedure, RpcOutput().WriteUInt64(handle), answer), RPC_S_OK);
        return answer;
    }

    QTemporaryDir dir;
    RpcServer::Options options;
    // As the tests use it, procedure 0 answers status 7, 1 opens a context and answers the text's
    // length, 2 closes a handle, 3 blocks between the entered and release events, and 4 returns a
    // large block.
    RpcTestInterface test;
};

TEST_F(RpcServerTest, AnswersCallsAndKeepsHandlesPerConnection)
{
    auto server = MakeServer();
    ASSERT_EQ(server->Listen(), RPC_S_OK);
    EXPECT_EQ(server->Listen(), RPC_S_ALREADY_LISTENING);

    // lstat looks at the path itself and would not follow a link. Masking with 0777 drops the file
    // type bits, leaving 0600: read and write for the owner alone.
    struct stat st{};
    ASSERT_EQ(::lstat(QFile::encodeName(server->Path()).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    RpcClient a, b;
    Connect(a);
    Connect(b);
    RpcClient::Answer answer;
    ASSERT_EQ(a.Call(0, RpcOutput(), answer), RPC_S_OK);
    EXPECT_EQ(answer.fault, 0u);
    EXPECT_EQ(answer.status, 7);

    const ULONGLONG handle = Open(a, "text");
    ASSERT_NE(handle, 0u);
    // The handle means nothing on another connection, and a fault leaves the connection usable.
    EXPECT_EQ(CallWithHandle(b, 2, handle).fault, RPC_X_SS_CONTEXT_MISMATCH);
    ASSERT_EQ(b.Call(0, RpcOutput(), answer), RPC_S_OK);
    EXPECT_EQ(answer.status, 7);

    const RpcClient::Answer closed = CallWithHandle(a, 2, handle);
    EXPECT_EQ(closed.fault, 0u);
    EXPECT_EQ(closed.status, 1);
    // A closed handle is as unknown as a foreign one, even on the connection that opened it. The
    // explicit close must also leave no run-down behind.
    EXPECT_EQ(CallWithHandle(a, 2, handle).fault, RPC_X_SS_CONTEXT_MISMATCH);
    EXPECT_TRUE(test.Rundowns().empty());
}

TEST_F(RpcServerTest, PipelinedRequestsAreAnsweredInOrder)
{
    auto server = MakeServer();
    ASSERT_EQ(server->Listen(), RPC_S_OK);
    RpcClient client;
    Connect(client);
    // All three frames go out in one write before any answer is read. The status is the text's
    // length, so the answers must come back as 1, 2, 3; any reordering would show.
    QByteArray bytes;
    for (const char* text : {"a", "bb", "ccc"})
        bytes += RpcOutput().WriteUInt16(1).WriteBytes(text).Frame();
    ASSERT_TRUE(client.SendRaw(bytes));
    for (int expected = 1; expected <= 3; ++expected)
    {
        RpcClient::Answer answer;
        ASSERT_EQ(client.ReceiveAnswer(answer), RPC_S_OK);
        EXPECT_EQ(answer.status, expected);
    }
}

TEST_F(RpcServerTest, AClientThatDoesNotReadGetsNoFurtherCalls)
{
    auto server = MakeServer();
    ASSERT_EQ(server->Listen(), RPC_S_OK);
    RpcClient client;
    Connect(client);
    QByteArray bytes;
    // Forty answers of 1 MiB each are far more than the socket will buffer, so the server has to
    // stall while nobody reads.
    constexpr int Requests = 40;
    for (int i = 0; i < Requests; ++i)
        bytes += RpcOutput().WriteUInt16(4).Frame();
    ASSERT_TRUE(client.SendRaw(bytes));
    // Gives the server time to run too many calls if it were going to; polling could not show that
    // it holds back.
    QThread::msleep(200);
    // The answers wait in the socket and in the one answer held for the client; the server
    // neither runs the rest nor piles up their answers.
    EXPECT_LE(test.bigCalls, 4);
    // Reading frees space, so the stalled calls resume one after another until all 40 have run,
    // none dropped.
    for (int i = 0; i < Requests; ++i)
    {
        RpcClient::Answer answer;
        ASSERT_EQ(client.ReceiveAnswer(answer), RPC_S_OK);
        EXPECT_EQ(answer.out.ReadBytes().size(), 1 << 20);
    }
    EXPECT_EQ(test.bigCalls, Requests);
}

TEST_F(RpcServerTest, HandlesOfAnEndedConnectionAreRunDown)
{
    auto server = MakeServer();
    ASSERT_EQ(server->Listen(), RPC_S_OK);
    {
        RpcClient client;
        Connect(client);
        Open(client, "one");
        const ULONGLONG second = Open(client, "two");
        CallWithHandle(client, 2, second); // closed by the client: no run-down
        Open(client, "three");
    }
    // The contexts got the values 1, 2 and 3 in order of opening. The second was closed by hand,
    // so ending the connection leaves 1 and 3 to run down.
    ASSERT_TRUE(Eventually([&] { return test.Rundowns().size() == 2; }));
    EXPECT_EQ(test.Rundowns(), (std::vector<RpcContextTable::Value>{1, 3}));
    EXPECT_TRUE(Eventually([&] { return server->ConnectionCount() == 0; }));
}

TEST_F(RpcServerTest, ClientThatDropsMidCallIsRunDownAfterTheCall)
{
    auto server = MakeServer();
    ASSERT_EQ(server->Listen(), RPC_S_OK);
    {
        RpcClient client;
        Connect(client);
        const ULONGLONG handle = Open(client, "x");
        ASSERT_TRUE(client.SendRaw(RpcOutput().WriteUInt16(3).WriteUInt64(handle).Frame()));
        // Waits until the procedure is really running, so that the client's destruction at the end
        // of the block falls in the middle of the call.
        ASSERT_EQ(test.entered.Wait(5000), WAIT_OBJECT_0);
    }
    // The connection stops counting while its procedure is still blocked, so a count of 0 does not
    // mean that its contexts are gone.
    ASSERT_TRUE(Eventually([&] { return server->ConnectionCount() == 0; }));
    // The procedure still holds the context: no run-down under its feet.
    QThread::msleep(50);
    EXPECT_TRUE(test.Rundowns().empty());
    test.release.SetEvent();
    ASSERT_TRUE(Eventually([&] { return test.Rundowns().size() == 1; }));

    RpcClient next;
    Connect(next);
    RpcClient::Answer answer;
    EXPECT_EQ(next.Call(0, RpcOutput(), answer), RPC_S_OK);
}

TEST_F(RpcServerTest, HostileFramesAreAnsweredOrClosed)
{
    // A small limit makes 1025 the first length that is too large.
    options.maxRequestBody = 1024;
    auto server = MakeServer();
    ASSERT_EQ(server->Listen(), RPC_S_OK);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        // The fault expected in the answer.
        DWORD fault;   // 0: no answer expected
        // True when the connection must not survive the frame; false when the same connection must
        // go on to answer procedure 0.
        bool closed;
    } cases[] = {
        {"oversized", RpcOutput().WriteUInt32(1025).Body() + QByteArray(2000, 'x'), RPC_S_PROTOCOL_ERROR, true},
        {"huge length", RpcOutput().WriteUInt32(0xFFFFFFF0u).Body(), RPC_S_PROTOCOL_ERROR, true},
        {"empty frame", RpcOutput().WriteUInt32(0).Body(), RPC_S_PROTOCOL_ERROR, true},
        {"unknown procedure", RpcOutput().WriteUInt16(9).Frame(), RPC_S_PROCNUM_OUT_OF_RANGE, false},
        {"truncated parameters", RpcOutput().WriteUInt16(1).WriteUInt32(40).Frame(), RPC_X_BAD_STUB_DATA, false},
        {"null handle", RpcOutput().WriteUInt16(3).WriteUInt64(0).Frame(), RPC_X_SS_IN_NULL_CONTEXT, false},
        {"truncated frame, then gone", RpcOutput().WriteUInt32(30).WriteUInt16(0).Body(), 0, true},
    };
    // Length errors cost the connection, while errors inside a well-framed request cost only that
    // call. The huge length 0xFFFFFFF0 would wrap to 0 if 16 were added to it, so it also probes
    // the length arithmetic. The last case announces 30 bytes, sends 2 and leaves when the client
    // is destroyed.
    for (const Case& c : cases)
    {
        RpcClient client;
        Connect(client);
        ASSERT_TRUE(client.SendRaw(c.bytes)) << c.name;
        if (c.fault != 0)
        {
            RpcClient::Answer answer;
            ASSERT_EQ(client.ReceiveAnswer(answer, 5000), RPC_S_OK) << c.name;
            EXPECT_EQ(answer.fault, c.fault) << c.name;
        }
        // The fault is read first: the server must deliver its answer before it closes.
        if (c.closed && c.fault != 0)
        {
            EXPECT_TRUE(client.WaitForClose(5000)) << c.name;
        }
        if (!c.closed)
        {
            RpcClient::Answer answer;
            ASSERT_EQ(client.Call(0, RpcOutput(), answer), RPC_S_OK) << c.name;
            EXPECT_EQ(answer.status, 7) << c.name;
        }
    }
    RpcClient after;
    Connect(after);
    RpcClient::Answer answer;
    EXPECT_EQ(after.Call(0, RpcOutput(), answer), RPC_S_OK);
    // Only the connection of after remains, which shows that the abandoned partial frame did not
    // keep its connection alive.
    EXPECT_TRUE(Eventually([&] { return server->ConnectionCount() == 1; }));
}

TEST_F(RpcServerTest, ManyClientsAtOnce)
{
    options.threads = 8;
    auto server = MakeServer();
    ASSERT_EQ(server->Listen(), RPC_S_OK);
    constexpr int Clients = 64;
    constexpr int Rounds = 20;
    // Counts the clients that finished every round. A failed check returns early from the lambda
    // and leaves the total below 64.
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < Clients; ++i)
        threads.emplace_back([&] {
            RpcClient client;
            if (client.Connect(Name, dir.path()) != RPC_S_OK)
                return;
            for (int round = 0; round < Rounds; ++round)
            {
                RpcClient::Answer answer;
                if (client.Call(1, RpcOutput().WriteBytes("abcd"), answer) != RPC_S_OK || answer.status != 4)
                    return;
                // The handle is read out before the next call reuses answer. Closing must then
                // hand back 0 in its place.
                const ULONGLONG handle = answer.out.ReadUInt64();
                if (client.Call(2, RpcOutput().WriteUInt64(handle), answer) != RPC_S_OK || answer.fault != 0 ||
                    answer.out.ReadUInt64() != 0)
                    return;
            }
            ++good;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(good, Clients);
    // 64 clients times 20 rounds make 1280 opens, and the last value matches only if each open
    // took a number of its own.
    EXPECT_EQ(test.lastValue, RpcContextTable::Value(Clients * Rounds));
    EXPECT_TRUE(test.Rundowns().empty());
}

TEST_F(RpcServerTest, ConnectionsBeyondTheLimitAreClosed)
{
    options.maxConnections = 2;
    auto server = MakeServer();
    ASSERT_EQ(server->Listen(), RPC_S_OK);
    RpcClient a, b, c;
    Connect(a);
    Connect(b);
    // Both places must be taken before the third client arrives, or c might be let in instead of a
    // or b.
    ASSERT_TRUE(Eventually([&] { return server->ConnectionCount() == 2; }));
    Connect(c); // the kernel takes it; the server closes it
    EXPECT_TRUE(c.WaitForClose(5000));
    RpcClient::Answer answer;
    EXPECT_EQ(a.Call(0, RpcOutput(), answer), RPC_S_OK);
}

TEST_F(RpcServerTest, StopClosesConnectionsRunsDownAndRemovesTheSocket)
{
    auto server = MakeServer();
    EXPECT_EQ(server->StopListening(), RPC_S_NOT_LISTENING);
    EXPECT_EQ(server->WaitListen(), RPC_S_NOT_LISTENING);
    ASSERT_EQ(server->Listen(), RPC_S_OK);
    RpcClient client;
    Connect(client);
    Open(client, "kept");

    std::thread stopper([&] {
        QThread::msleep(50); // so that the wait below has begun
        EXPECT_EQ(server->StopListening(), RPC_S_OK);
    });
    // EXPECT rather than ASSERT, so that a failure still reaches the join; destroying a joinable
    // std::thread would end the process.
    EXPECT_EQ(server->WaitListen(), RPC_S_OK);
    stopper.join();
    EXPECT_FALSE(server->IsListening());
    // Checked without polling: the run-down and the removal of the socket must be finished by the
    // time WaitListen has returned and StopListening is done.
    EXPECT_EQ(test.Rundowns(), (std::vector<RpcContextTable::Value>{1}));
    EXPECT_FALSE(QFile::exists(server->Path()));
    EXPECT_TRUE(client.WaitForClose(5000));

    // Listening again works, on a fresh socket.
    ASSERT_EQ(server->Listen(), RPC_S_OK);
    RpcClient again;
    Connect(again);
    RpcClient::Answer answer;
    EXPECT_EQ(again.Call(0, RpcOutput(), answer), RPC_S_OK);
}

TEST_F(RpcServerTest, TakesOverOnlyAStaleSocketOfItsOwn)
{
    const QString path = RpcEndpoint::Path(dir.path(), Name);
    const QByteArray file = QFile::encodeName(path);

    // A socket left by a server that died: cleared away.
    BindStaleSocket(file);
    {
        auto server = MakeServer();
        EXPECT_EQ(server->Listen(), RPC_S_OK);
        // A live server is never displaced.
        auto second = MakeServer();
        EXPECT_EQ(second->Listen(), RPC_S_CANT_CREATE_ENDPOINT);
        // The refused second server must not have removed or replaced the path, so a new client
        // still reaches the first.
        RpcClient client;
        Connect(client);
        RpcClient::Answer answer;
        EXPECT_EQ(client.Call(0, RpcOutput(), answer), RPC_S_OK);
    }

    // Something that is not a socket stays where it is.
    {
        // The block above has destroyed the first server, and its socket must be gone, since a
        // socket cannot be opened as a file. Leaving this block flushes and closes the file before
        // Listen meets it.
        QFile plain(path);
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.write("keep me");
    }
    EXPECT_EQ(MakeServer()->Listen(), RPC_S_CANT_CREATE_ENDPOINT);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
}

TEST_F(RpcServerTest, RefusesFoldersAndSocketsOfOthers)
{
    // A folder that others may enter.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    EXPECT_EQ(MakeServer()->Listen(), ERROR_ACCESS_DENIED);
    // Restored so that the refusals below come from their own causes and not from the folder's
    // mode.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0700), 0);

    options.directory = dir.filePath("missing");
    EXPECT_EQ(MakeServer()->Listen(), ERROR_PATH_NOT_FOUND);
    options.directory = dir.path();

    // Another user's stale socket (only root can make one here).
    const QByteArray file = QFile::encodeName(RpcEndpoint::Path(dir.path(), Name));
    BindStaleSocket(file);
    // lchown changes the entry itself and fails without the privilege, in which case the test is
    // reported as skipped although the checks above have run.
    if (::lchown(file.constData(), ::geteuid() + 4242, ::getegid()) != 0)
        GTEST_SKIP() << "cannot give a socket to another user here";
    EXPECT_EQ(MakeServer()->Listen(), RPC_S_CANT_CREATE_ENDPOINT);
    // The owner is unchanged, so the foreign socket was left in place and not swapped for one of
    // the server's own.
    struct stat st{};
    ASSERT_EQ(::lstat(file.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid() + 4242);
}

TEST_F(RpcServerTest, ClientFindsNoServer)
{
    RpcClient client;
    EXPECT_EQ(client.Connect(Name, dir.path()), RPC_S_SERVER_UNAVAILABLE);
    RpcClient::Answer answer;
    // A call on a client that never connected fails with an error of its own instead of waiting
    // for an answer.
    EXPECT_EQ(client.Call(0, RpcOutput(), answer), RPC_S_CALL_FAILED);
}

} // namespace
