/*
 * Exchanges length-prefixed frames with a server over a Unix stream socket, polling against a
 * steady-clock deadline. Call builds a frame, sends it with SendRaw and leaves the rest to
 * ReceiveAnswer, which reads header and body through ReadExact and decodes them with ParseAnswer.
 * Both Call and ReceiveAnswer give up through Fail, which closes the socket, since a stream
 * abandoned inside a frame would be out of step for the next answer. SendRaw alone leaves the
 * connection open when it fails.
 */
#include "platform/RpcClient.h"

#include "platform/RpcEndpoint.h"
#include "platform/RpcFault.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

long long Now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Turns a deadline into a poll time-out. A passed deadline gives 0, a check without waiting,
// because a negative number would make poll wait for ever; the upper cap keeps the value within
// int.
int Left(long long deadline)
{
    const long long left = deadline - Now();
    return left <= 0 ? 0 : int(std::min<long long>(left, 1 << 30));
}

} // namespace

RpcClient::~RpcClient()
{
    Close();
}

DWORD RpcClient::Connect(const QString& name)
{
    return Connect(name, RpcEndpoint::DefaultDirectory());
}

DWORD RpcClient::Connect(const QString& name, const QString& directory)
{
    // The old connection goes first, so it is lost even when the new attempt fails.
    Close();
    const QByteArray file = QFile::encodeName(RpcEndpoint::Path(directory, name));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // MaxPathBytes is one less than the size of sun_path and address starts zeroed, so the copied
    // path stays NUL-terminated.
    if (file.size() > RpcEndpoint::MaxPathBytes())
        return RPC_S_SERVER_UNAVAILABLE;
    std::memcpy(address.sun_path, file.constData(), std::size_t(file.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return RPC_S_SERVER_UNAVAILABLE;
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // The peer's user is compared before m_fd is set, so no request can reach a server of another
    // user.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || credentials.uid != ::geteuid())
    {
        ::close(fd);
        return RPC_S_SERVER_UNAVAILABLE;
    }
    m_fd = fd;
    return RPC_S_OK;
}

void RpcClient::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

DWORD RpcClient::Fail(DWORD code)
{
    Close();
    return code;
}

DWORD RpcClient::Call(WORD procedure, const RpcOutput& in, Answer& answer, int timeoutMs)
{
    // The length counts the procedure number and the parameters but not itself: 10 bytes of
    // parameters give a length of 12 and 16 bytes on the wire.
    RpcOutput request;
    request.WriteUInt16(procedure);
    QByteArray body = request.Body();
    body.append(in.Body());
    RpcOutput frame;
    frame.WriteUInt32(DWORD(body.size()));
    QByteArray bytes = frame.Body();
    bytes.append(body);
    if (!SendRaw(bytes, timeoutMs))
        return Fail(RPC_S_CALL_FAILED);
    // The wait for the answer gets a full timeoutMs of its own, whatever the sending took.
    return ReceiveAnswer(answer, timeoutMs);
}

bool RpcClient::SendRaw(const QByteArray& bytes, int timeoutMs)
{
    if (m_fd < 0)
        return false;
    const long long deadline = Now() + timeoutMs;
    int sent = 0;
    while (sent < bytes.size())
    {
        pollfd p{m_fd, POLLOUT, 0};
        if (::poll(&p, 1, Left(deadline)) <= 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE, which would
        // by default end the process. send may take only part of the bytes, hence the loop.
        const ssize_t n = ::send(m_fd, bytes.constData() + sent, std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0)
        {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        sent += int(n);
    }
    return true;
}

bool RpcClient::ReadExact(char* data, std::size_t size, long long deadline, bool& timedOut)
{
    timedOut = false;
    std::size_t got = 0;
    while (got < size)
    {
        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, Left(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
        {
            timedOut = true;
            return false;
        }
        if (ready < 0)
            return false;
        const ssize_t n = ::recv(m_fd, data + got, size - got, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // 0 means that the peer closed the stream, a failure even when part of the data has
        // arrived.
        if (n <= 0)
            return false;
        got += std::size_t(n);
    }
    return true;
}

DWORD RpcClient::ReceiveAnswer(Answer& answer, int timeoutMs)
{
    answer = Answer();
    if (m_fd < 0)
        return RPC_S_CALL_FAILED;
    const long long deadline = Now() + timeoutMs;
    bool timedOut = false;
    unsigned char header[4];
    if (!ReadExact(reinterpret_cast<char*>(header), sizeof header, deadline, timedOut))
        return Fail(timedOut ? ERROR_TIMEOUT : RPC_S_CALL_FAILED);
    // Least significant byte first: the bytes 16, 1, 0, 0 give 16 + 256 = 272.
    const DWORD length = DWORD(header[0]) | DWORD(header[1]) << 8 | DWORD(header[2]) << 16 | DWORD(header[3]) << 24;
    // A body holds at least the 4-byte fault code. Checking the range before the allocation keeps
    // a wrong length from asking for a huge buffer.
    if (length < 4 || length > m_maxAnswerBody)
        return Fail(RPC_S_CALL_FAILED);
    QByteArray body(int(length), Qt::Uninitialized);
    // Header and body share one deadline, so a slow header leaves less time for the body.
    if (!ReadExact(body.data(), length, deadline, timedOut))
        return Fail(timedOut ? ERROR_TIMEOUT : RPC_S_CALL_FAILED);
    if (!ParseAnswer(body, answer))
        return Fail(RPC_S_CALL_FAILED);
    return RPC_S_OK;
}

bool RpcClient::ParseAnswer(const QByteArray& body, Answer& answer)
{
    answer = Answer();
    try
    {
        RpcInput in(body);
        answer.fault = in.ReadUInt32();
        // A status follows only when the fault is 0; a fault answer must end right after its code.
        if (answer.fault == 0)
            answer.status = in.ReadInt16();
        else
            in.ExpectEnd();
        // The reader is handed over already past the status, so the caller's first read from out
        // gets the first out-parameter.
        answer.out = std::move(in);
        return true;
    }
    catch (const RpcFault&)
    {
        // Clears what was filled in before the read failed, so the caller never sees half an
        // answer.
        answer = Answer();
        return false;
    }
}

bool RpcClient::WaitForClose(int timeoutMs)
{
    if (m_fd < 0)
        return true;
    const long long deadline = Now() + timeoutMs;
    for (;;)
    {
        pollfd p{m_fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, Left(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char sink[4096];
        // Data still queued is read and dropped, because the end of the stream shows only after
        // it.
        const ssize_t n = ::recv(m_fd, sink, sizeof sink, 0);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
        {
            Close();
            return true;
        }
    }
}
