/*
 * Exercises the RPC wire format in memory, in two layers. The RpcFrameReader tests feed
 * length-prefixed bytes straight to a reader and check how it splits, refuses and bounds them. The
 * RpcInterface tests hand unframed request bodies to Dispatch, with RpcTestInterface supplying the
 * procedures, and look at the answer bodies. Input is built with RpcOutput and successful answers
 * are taken apart with RpcInput, so the tests also depend on those two agreeing about the byte
 * layout.
 */
#include "platform/RpcFault.h"
#include "platform/RpcFrameReader.h"
#include "platform/RpcInput.h"
#include "platform/RpcOutput.h"

#include "RpcTestInterface.h"

#include <QList>

#include <gtest/gtest.h>

namespace
{

QByteArray Request(WORD procedure, const RpcOutput& in = RpcOutput())
{
    RpcOutput body;
    body.WriteUInt16(procedure);
    QByteArray bytes = body.Body();
    bytes.append(in.Body());
    return bytes;
}

// The length counts the body alone, not its own four bytes: a 2-byte body becomes a 6-byte frame.
QByteArray Framed(const QByteArray& body)
{
    RpcOutput length;
    length.WriteUInt32(DWORD(body.size()));
    return length.Body() + body;
}

struct Answer
{
    DWORD fault = 0;
    std::int16_t status = 0;
    QByteArray out;
};

// A status is read only after a zero fault code. Whatever is then unread becomes out: of a 14-byte
// answer, 4 bytes are the fault and 2 the status, so out gets the last 8.
Answer Parse(const QByteArray& body)
{
    RpcInput in(body);
    Answer answer;
    answer.fault = in.ReadUInt32();
    if (answer.fault == 0)
        answer.status = in.ReadInt16();
    answer.out = body.mid(body.size() - in.Remaining());
    return answer;
}

TEST(RpcFrameReader, SplitsFramesWhateverTheChunksAre)
{
    // The frames take 6, 12 and 6 bytes, 24 in all, so chunk 1 splits even the lengths and chunk
    // 64 delivers everything at once. The second literal is in two pieces because "abcdef" are hex
    // digits and would otherwise be read as part of the \x00 escape.
    const QByteArray stream = Framed(QByteArray("\x01\x00", 2)) + Framed(QByteArray("\x02\x00" "abcdef", 8)) + Framed(QByteArray("\x03\x00", 2));
    for (int chunk : {1, 3, 5, 64})
    {
        RpcFrameReader reader(2, 100);
        QList<QByteArray> bodies;
        for (int at = 0; at < stream.size(); at += chunk)
        {
            const QByteArray piece = stream.mid(at, chunk);
            ASSERT_EQ(reader.Append(piece.constData(), std::size_t(piece.size())), std::size_t(piece.size()));
            QByteArray body;
            // One append can complete several frames, so the reader is drained before the next
            // piece goes in.
            while (reader.Next(body) == RpcFrameReader::Frame)
                bodies.append(body);
        }
        ASSERT_EQ(bodies.size(), 3) << "chunk " << chunk;
        EXPECT_EQ(bodies[1], QByteArray("\x02\x00" "abcdef", 8));
        EXPECT_EQ(reader.Buffered(), 0u);
    }
}

TEST(RpcFrameReader, LengthsOutsideTheBoundsLoseTheStream)
{
    struct Case
    {
        const char* name;
        // The reader accepts bodies of 2 to 100 bytes, so 1 and 101 sit just outside either bound.
        DWORD length;
    } cases[] = {{"empty", 0}, {"short of a procedure", 1}, {"one over", 101}, {"huge", 0xFFFFFFFFu}};
    for (const Case& c : cases)
    {
        RpcFrameReader reader(2, 100);
        const QByteArray bytes = RpcOutput().WriteUInt32(c.length).Body() + QByteArray(8, 'x');
        reader.Append(bytes.constData(), std::size_t(bytes.size()));
        QByteArray body;
        EXPECT_EQ(reader.Next(body), RpcFrameReader::BadLength) << c.name;
        // Asking again must give the same result: the reader may not skip the bad length and take
        // the 'x' bytes for a new frame.
        EXPECT_EQ(reader.Next(body), RpcFrameReader::BadLength) << c.name;
        EXPECT_EQ(reader.Room(), 0u) << c.name;
    }
}

TEST(RpcFrameReader, HoldsNoMoreThanOneFrameOfTheLargestLength)
{
    RpcFrameReader reader(2, 100);
    const QByteArray flood(1000, '\0');
    // 104 is the 4-byte length plus the largest body of 100. Append takes what fits and returns
    // that count, so a caller must look at the result.
    EXPECT_EQ(reader.Append(flood.constData(), std::size_t(flood.size())), 104u);
    EXPECT_EQ(reader.Room(), 0u);
}

TEST(RpcInterface, DispatchAnswersFaultsForBadRequests)
{
    RpcTestInterface test;
    RpcContextTable contexts;
    RpcContextTable other;
    // A real handle, but bound in another table. The size check on other at the end shows that
    // refusing it here did not remove it there.
    const ULONGLONG foreign = other.Bind(99);
    // Each row breaks one step of reading a request. Procedure 0 takes no arguments, so two extra
    // bytes must fail at its EndInput; the string row claims a length of 50 with only two bytes
    // behind it.
    struct Case
    {
        const char* name;
        QByteArray body;
        DWORD fault;
    } cases[] = {
        {"half a procedure number", QByteArray("\x01", 1), RPC_X_BAD_STUB_DATA},
        {"unknown procedure", Request(40), RPC_S_PROCNUM_OUT_OF_RANGE},
        {"left-over bytes", Request(0, RpcOutput().WriteUInt16(1)), RPC_X_BAD_STUB_DATA},
        {"string longer than the body", Request(1, RpcOutput().WriteUInt32(50).WriteUInt16(0)), RPC_X_BAD_STUB_DATA},
        {"null context", Request(2, RpcOutput().WriteUInt64(0)), RPC_X_SS_IN_NULL_CONTEXT},
        {"handle of another connection", Request(2, RpcOutput().WriteUInt64(foreign)), RPC_X_SS_CONTEXT_MISMATCH},
        {"handle never made", Request(2, RpcOutput().WriteUInt64(0xDEADBEEFull << 20)), RPC_X_SS_CONTEXT_MISMATCH},
        {"short handle", Request(2, RpcOutput().WriteUInt32(1)), RPC_X_BAD_STUB_DATA},
    };
    for (const Case& c : cases)
    {
        const QByteArray answer = test.procedures->Dispatch(c.body, contexts);
        EXPECT_EQ(answer, RpcInterface::FaultBody(c.fault)) << c.name;
    }
    EXPECT_EQ(contexts.Size(), 0u);
    EXPECT_EQ(other.Size(), 1u);
}

TEST(RpcInterface, ContextsOpenCloseAndRunDown)
{
    RpcTestInterface test;
    RpcContextTable contexts;
    const Answer opened = Parse(test.procedures->Dispatch(Request(1, RpcOutput().WriteBytes("abc")), contexts));
    ASSERT_EQ(opened.fault, 0u);
    EXPECT_EQ(opened.status, 3);
    const ULONGLONG handle = RpcInput(opened.out).ReadUInt64();
    EXPECT_NE(handle, 0u);

    const Answer closed = Parse(test.procedures->Dispatch(Request(2, RpcOutput().WriteUInt64(handle)), contexts));
    ASSERT_EQ(closed.fault, 0u);
    EXPECT_EQ(closed.status, 1); // the value bound to it
    // Procedure 2 writes the context back with value 0, which reaches the client as a zero handle.
    EXPECT_EQ(RpcInput(closed.out).ReadUInt64(), 0u);
    // Closed: gone for good, and not run down.
    EXPECT_EQ(Parse(test.procedures->Dispatch(Request(2, RpcOutput().WriteUInt64(handle)), contexts)).fault,
              RPC_X_SS_CONTEXT_MISMATCH);

    test.procedures->Dispatch(Request(1, RpcOutput().WriteBytes("x")), contexts);
    test.procedures->Dispatch(Request(1, RpcOutput().WriteBytes("y")), contexts);
    test.procedures->RunDown(contexts);
    // Value 1 belonged to the context closed above, so only the two opened afterwards are left,
    // and they are expected in the order they were opened.
    EXPECT_EQ(test.Rundowns(), (std::vector<RpcContextTable::Value>{2, 3}));
    EXPECT_EQ(contexts.Size(), 0u);
}

} // namespace
