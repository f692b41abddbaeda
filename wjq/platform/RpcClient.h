#pragma once
// The client side of the client interface, for tests and client applications: one connection to
// a server's local socket, blocking calls with a time-out. A server run by another user is never
// talked to. Not for use by several threads at once; each thread opens its own.

#include "platform/RpcInput.h"
#include "platform/RpcOutput.h"

#include <QString>

class RpcClient
{
public:
    struct Answer
    {
        // 0 when the procedure ran; the server's fault code otherwise (status and out are empty).
        DWORD fault = 0;
        std::int16_t status = 0;
        // The out-parameters after the status.
        RpcInput out{QByteArray()};
    };

    RpcClient() = default;
    ~RpcClient();
    RpcClient(const RpcClient&) = delete;
    RpcClient& operator=(const RpcClient&) = delete;

    // RPC_S_OK; RPC_S_SERVER_UNAVAILABLE when nothing of the user's own answers at the path.
    DWORD Connect(const QString& name, const QString& directory);
    DWORD Connect(const QString& name);
    void Close();
    bool IsConnected() const { return m_fd >= 0; }

    // Sends one request and waits for its answer. RPC_S_OK with the answer (which may carry a
    // fault); ERROR_TIMEOUT; RPC_S_CALL_FAILED when the connection broke or the answer is not a
    // well-formed frame of at most the answer limit. The connection is closed after a failure.
    DWORD Call(WORD procedure, const RpcOutput& in, Answer& answer, int timeoutMs = 30000);

    // For tests of hostile peers: raw bytes out, and the next whole answer body in.
    bool SendRaw(const QByteArray& bytes, int timeoutMs = 30000);
    DWORD ReceiveAnswer(Answer& answer, int timeoutMs = 30000);
    // True when the server has closed the connection within the time (the next read sees the end).
    bool WaitForClose(int timeoutMs);

    // Reads an answer body (fault, then status and out-parameters); false when it is malformed.
    static bool ParseAnswer(const QByteArray& body, Answer& answer);

    // The largest answer body taken; larger answers fail the call.
    void SetMaxAnswerBody(DWORD bytes) { m_maxAnswerBody = bytes; }

private:
    DWORD Fail(DWORD code);
    // Reads exactly size bytes; false after the time-out (timedOut) or the end of the connection.
    bool ReadExact(char* data, std::size_t size, long long deadline, bool& timedOut);

    int m_fd = -1;
    DWORD m_maxAnswerBody = 256u << 20;
};
