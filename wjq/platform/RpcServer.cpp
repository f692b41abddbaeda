/*
 * Serves an RpcInterface over a local stream socket, with one polling thread and a pool for the
 * calls. A request goes from Receive into the connection's reader and through StartNextCall to the
 * pool, where RunCall dispatches it. The answer returns through the finished queue and wakeFd to
 * TakeFinished and Send, which then starts the next call. While serving, sockets, buffers and the
 * connection list belong to the serving thread and need no lock; stateLock, finishedLock and a
 * lock per connection guard what crosses threads. Bind must succeed before Serve runs, and Serve
 * ends in Shutdown.
 */
#include "platform/RpcServer.h"

#include "platform/RpcEndpoint.h"
#include "platform/RpcFrameReader.h"

#include <QFile>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The smallest request body: a whole procedure number.
constexpr DWORD MinRequestBody = 2;

// One client. Pool tasks and the finished queue hold it by shared pointer, so it can outlive its
// socket: after Close, fd is -1 while a call may still be using contexts.
struct Connection
{
    Connection(int socket, DWORD maxBody) : fd(socket), reader(MinRequestBody, maxBody) {}

    // Owned by the serving thread.
    int fd;
    RpcFrameReader reader;
    QByteArray out;
    int outSent = 0;
    // Stays true from the start of a call until TakeFinished has its answer, so longer than
    // callRunning, which falls soon after Dispatch returns.
    bool inCall = false;
    bool closeWhenSent = false;

    // Shared with the call running for this connection. Exactly one side runs the handles down:
    // the serving thread when it closes a connection without a call running, else the call.
    std::mutex lock;
    bool callRunning = false;
    bool closed = false;
    RpcContextTable contexts;
};

using ConnectionPtr = std::shared_ptr<Connection>;

bool MakeAddress(const QByteArray& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() > RpcEndpoint::MaxPathBytes())
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    return true;
}

// Whether a server answers on the socket at the path.
bool SomeoneListens(const sockaddr_un& address)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true; // cannot tell: treat the path as taken
    // A refused connection means a socket file without a listener, which may be replaced. Errors
    // other than that and a missing path count as answered, so Bind leaves the path alone.
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
                          (errno != ECONNREFUSED && errno != ENOENT);
    ::close(fd);
    return answered;
}

bool PeerIsOwnUser(int fd)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials &&
           credentials.uid == ::geteuid();
}

} // namespace

struct RpcServer::Impl
{
    QString name;
    std::shared_ptr<const RpcInterface> procedures;
    Options options;
    QString path;

    mutable std::mutex stateLock;
    std::condition_variable stateChanged;
    bool listening = false;
    bool stopRequested = false;
    std::thread serving;

    int listenFd = -1;
    int wakeFd = -1;
    dev_t socketDevice = 0;
    ino_t socketInode = 0;
    QThreadPool pool;

    std::mutex finishedLock;
    std::deque<std::pair<ConnectionPtr, QByteArray>> finished;
    std::list<ConnectionPtr> connections; // serving thread only
    // The size of the list for other threads to read, since the list itself has no lock.
    std::atomic<std::size_t> connectionCount{0};

    DWORD Bind();
    void Serve();
    void Wake();
    void Accept();
    void Receive(const ConnectionPtr& connection);
    void Send(const ConnectionPtr& connection);
    void StartNextCall(const ConnectionPtr& connection);
    void RunCall(const ConnectionPtr& connection, const QByteArray& body);
    // By value: the caller's pointer may be the list entry that this removes.
    void Close(ConnectionPtr connection);
    void TakeFinished();
    void Shutdown();
};

// Runs in Listen under stateLock, before the new serving thread exists. A failure leaves both
// descriptors at -1, so Listen can be tried again.
DWORD RpcServer::Impl::Bind()
{
    const DWORD folder = RpcEndpoint::CheckDirectory(options.directory);
    if (folder != ERROR_SUCCESS)
        return folder;
    const QByteArray file = QFile::encodeName(path);
    sockaddr_un address{};
    if (!MakeAddress(file, address))
        return RPC_S_CANT_CREATE_ENDPOINT;

    struct stat st{};
    // lstat does not follow links, so a symbolic link at the path fails the socket test and is
    // refused, even when it leads to a socket.
    if (::lstat(file.constData(), &st) == 0)
    {
        // Only a stale socket of our own is cleared away; anything else at the path stays.
        if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid() || SomeoneListens(address))
            return RPC_S_CANT_CREATE_ENDPOINT;
        if (::unlink(file.constData()) != 0)
            return RPC_S_CANT_CREATE_ENDPOINT;
    }

    listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd < 0)
        return RPC_S_CANT_CREATE_ENDPOINT;
    // listen comes after chmod, so no client can connect before the mode is 0600. The last lstat
    // reads the identity of the new file, which Shutdown compares before it unlinks the path.
    if (::bind(listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(file.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(listenFd, SOMAXCONN) != 0 ||
        ::lstat(file.constData(), &st) != 0)
    {
        ::close(listenFd);
        listenFd = -1;
        ::unlink(file.constData());
        return RPC_S_CANT_CREATE_ENDPOINT;
    }
    socketDevice = st.st_dev;
    socketInode = st.st_ino;
    wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0)
    {
        ::close(listenFd);
        listenFd = -1;
        ::unlink(file.constData());
        return RPC_S_CANT_CREATE_ENDPOINT;
    }
    return RPC_S_OK;
}

void RpcServer::Impl::Wake()
{
    // The eventfd adds up writes until it is read: three wakes before one read give 3 and reset it
    // to 0. One pass is enough, as TakeFinished empties the whole queue.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd, &one, sizeof one);
}

void RpcServer::Impl::Serve()
{
    std::vector<pollfd> polls;
    // Holds a reference to each polled connection, so one that Close removes from the list during
    // the round stays valid.
    std::vector<ConnectionPtr> polled;
    for (;;)
    {
        {
            // StopListening sets the flag first and then writes to wakeFd, so a stop requested
            // just after this check still ends the poll below.
            std::lock_guard<std::mutex> lock(stateLock);
            if (stopRequested)
                break;
        }
        polls.clear();
        polled.clear();
        polls.push_back({wakeFd, POLLIN, 0});
        polls.push_back({listenFd, POLLIN, 0});
        for (const ConnectionPtr& connection : connections)
        {
            // With an answer unsent only POLLOUT is added, and during a call nothing is, so a
            // client's further bytes wait in the socket. POLLRDHUP still shows that the peer has
            // gone.
            short events = POLLRDHUP;
            if (connection->outSent < connection->out.size())
                events |= POLLOUT;
            else if (!connection->inCall && !connection->closeWhenSent)
                events |= POLLIN;
            polls.push_back({connection->fd, events, 0});
            polled.push_back(connection);
        }
        if (::poll(polls.data(), nfds_t(polls.size()), -1) < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        if (polls[0].revents & POLLIN)
        {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = ::read(wakeFd, &count, sizeof count);
            TakeFinished();
        }
        for (std::size_t i = 0; i < polled.size(); ++i)
        {
            const ConnectionPtr& connection = polled[i];
            // Entries 0 and 1 are wakeFd and listenFd, so polled[0] has its events in polls[2].
            const short revents = polls[i + 2].revents;
            if (connection->fd < 0 || revents == 0)
                continue;
            if (revents & POLLOUT)
                Send(connection);
            if (connection->fd >= 0 && (revents & POLLIN))
                Receive(connection);
            // A peer that has gone while its call runs, or whose error shows, is dropped; one
            // that only stopped sending is read to its end first (POLLIN above).
            if (connection->fd >= 0 && (revents & (POLLERR | POLLHUP | POLLNVAL)))
                Close(connection);
            else if (connection->fd >= 0 && (revents & POLLRDHUP) && connection->inCall)
                Close(connection);
        }
        // Last in the round, so that connections closed above have freed their places before
        // Accept counts.
        if (polls[1].revents & POLLIN)
            Accept();
    }
    Shutdown();
}

void RpcServer::Impl::Accept()
{
    for (;;)
    {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // A maxConnections of 0 or less still admits one connection.
        if (!PeerIsOwnUser(fd) || connections.size() >= std::size_t(std::max(1, options.maxConnections)))
        {
            ::close(fd);
            continue;
        }
        connections.push_back(std::make_shared<Connection>(fd, options.maxRequestBody));
        ++connectionCount;
    }
}

void RpcServer::Impl::Receive(const ConnectionPtr& connection)
{
    char chunk[16384];
    while (connection->fd >= 0 && !connection->inCall && !connection->closeWhenSent && connection->out.isEmpty())
    {
        const std::size_t room = connection->reader.Room();
        if (room == 0)
        {
            // Without room nothing can be received until a frame is taken out of the reader. If
            // that frees nothing, the loop must end here or it would spin.
            StartNextCall(connection);
            if (connection->reader.Room() == 0)
                return;
            continue;
        }
        const ssize_t got = ::recv(connection->fd, chunk, std::min(room, sizeof chunk), 0);
        if (got == 0)
        {
            Close(connection);
            return;
        }
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                Close(connection);
            return;
        }
        connection->reader.Append(chunk, std::size_t(got));
        StartNextCall(connection);
    }
}

void RpcServer::Impl::StartNextCall(const ConnectionPtr& connection)
{
    // One answer at a time is held for a client: a client that sends without reading gets no
    // further calls until it has taken the last answer.
    if (connection->inCall || connection->closeWhenSent || connection->fd < 0 || !connection->out.isEmpty())
        return;
    QByteArray body;
    switch (connection->reader.Next(body))
    {
    case RpcFrameReader::NeedMore:
        return;
    case RpcFrameReader::BadLength:
        // The frame boundaries are lost: say why and hang up.
        connection->out.append(RpcOutput().WriteUInt32(RPC_S_PROTOCOL_ERROR).Frame());
        // Set before Send, which reads it to choose between closing and starting another call. The
        // client gets 8 bytes: the length, which is 4, and the fault code.
        connection->closeWhenSent = true;
        Send(connection);
        return;
    case RpcFrameReader::Frame:
        break;
    }
    connection->inCall = true;
    {
        std::lock_guard<std::mutex> lock(connection->lock);
        // Set before the task is queued: otherwise Close could find no call running and run the
        // handles down while the task still uses them.
        connection->callRunning = true;
    }
    // The lambda's copies keep the connection and the body alive; the Impl stays valid because
    // Shutdown waits for the pool before serving ends.
    pool.start(QRunnable::create([this, connection, body] { RunCall(connection, body); }));
}

void RpcServer::Impl::RunCall(const ConnectionPtr& connection, const QByteArray& body)
{
    QByteArray answer = procedures->Dispatch(body, connection->contexts);
    RpcOutput frame;
    // The length does not count itself: an answer without out-parameters has 4 bytes of fault and
    // 2 of status, so the prefix says 6 and the frame has 10 bytes.
    frame.WriteUInt32(DWORD(answer.size()));
    QByteArray bytes = frame.Body();
    bytes.append(answer);
    answer.clear();

    bool runDown = false;
    {
        std::lock_guard<std::mutex> lock(connection->lock);
        // One locked step clears callRunning and reads closed. Close sets closed and reads
        // callRunning under the same lock, so whichever side comes second runs the handles down,
        // and the other does not.
        connection->callRunning = false;
        runDown = connection->closed;
    }
    if (runDown)
    {
        procedures->RunDown(connection->contexts);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(finishedLock);
        finished.emplace_back(connection, std::move(bytes));
    }
    Wake();
}

void RpcServer::Impl::TakeFinished()
{
    std::deque<std::pair<ConnectionPtr, QByteArray>> taken;
    {
        std::lock_guard<std::mutex> lock(finishedLock);
        taken.swap(finished);
    }
    for (auto& [connection, bytes] : taken)
    {
        if (connection->fd < 0)
            continue; // closed meanwhile; the serving thread ran its handles down
        connection->inCall = false;
        connection->out = std::move(bytes);
        connection->outSent = 0;
        Send(connection); // starts the next call once the answer is out
    }
}

void RpcServer::Impl::Send(const ConnectionPtr& connection)
{
    while (connection->fd >= 0 && connection->outSent < connection->out.size())
    {
        // Without MSG_NOSIGNAL, writing to a peer that has gone would raise SIGPIPE, which by
        // default ends the process; with it, send fails and the connection is closed.
        const ssize_t sent = ::send(connection->fd, connection->out.constData() + connection->outSent,
                                    std::size_t(connection->out.size() - connection->outSent), MSG_NOSIGNAL);
        if (sent < 0)
        {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                Close(connection);
            // When the socket is full, outSent keeps the place: after 6 of 10 bytes, Serve polls
            // for POLLOUT and the next send offers the last 4.
            return;
        }
        connection->outSent += int(sent);
    }
    if (connection->fd < 0)
        return;
    connection->out.clear();
    connection->outSent = 0;
    // The next request may already be in the reader, where poll cannot report it, so it has to be
    // looked for here.
    if (connection->closeWhenSent)
        Close(connection);
    else
        StartNextCall(connection);
}

void RpcServer::Impl::Close(ConnectionPtr connection)
{
    if (connection->fd < 0)
        return;
    ::close(connection->fd);
    connection->fd = -1;
    connections.remove(connection);
    --connectionCount;
    bool runDownHere = false;
    {
        std::lock_guard<std::mutex> lock(connection->lock);
        connection->closed = true;
        runDownHere = !connection->callRunning;
    }
    if (runDownHere)
        procedures->RunDown(connection->contexts);
}

void RpcServer::Impl::Shutdown()
{
    ::close(listenFd);
    listenFd = -1;
    // Remove the socket only while it is still the one made here.
    const QByteArray file = QFile::encodeName(path);
    struct stat st{};
    if (::lstat(file.constData(), &st) == 0 && st.st_dev == socketDevice && st.st_ino == socketInode)
        ::unlink(file.constData());
    // Closed before the wait below, so that calls still running find closed set and run their own
    // handles down.
    while (!connections.empty())
        Close(connections.front());
    // After this no pool thread is left to write to wakeFd or to queue an answer, so both can be
    // cleared away.
    pool.waitForDone();
    TakeFinished();
    {
        std::lock_guard<std::mutex> lock(finishedLock);
        finished.clear();
    }
    // Under the state lock: StopListening wakes this thread through wakeFd while it holds it.
    std::lock_guard<std::mutex> lock(stateLock);
    ::close(wakeFd);
    wakeFd = -1;
    listening = false;
    stateChanged.notify_all();
}

RpcServer::RpcServer(QString name, std::shared_ptr<const RpcInterface> procedures, Options options)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->name = std::move(name);
    m_impl->procedures = std::move(procedures);
    m_impl->options = std::move(options);
    if (m_impl->options.directory.isEmpty())
        m_impl->options.directory = RpcEndpoint::DefaultDirectory();
    m_impl->path = RpcEndpoint::Path(m_impl->options.directory, m_impl->name);
    int threads = m_impl->options.threads;
    // With threads at 0, a machine of 2 cores gets 4 threads and one of 16 gets 16; an explicit 1
    // stays 1.
    if (threads <= 0)
        threads = std::max(4, QThread::idealThreadCount());
    m_impl->pool.setMaxThreadCount(threads);
}

RpcServer::RpcServer(QString name, std::shared_ptr<const RpcInterface> procedures)
    : RpcServer(std::move(name), std::move(procedures), Options())
{
}

RpcServer::~RpcServer()
{
    StopListening();
    WaitListen();
    // The thread must be joined even after Serve has returned: destroying a std::thread that is
    // still joinable ends the program.
    if (m_impl->serving.joinable())
        m_impl->serving.join();
}

DWORD RpcServer::Listen()
{
    std::unique_lock<std::mutex> lock(m_impl->stateLock);
    if (m_impl->listening)
        return RPC_S_ALREADY_LISTENING;
    // Joining under stateLock does not deadlock: the earlier thread cleared listening while it
    // held this lock and does not take it again.
    if (m_impl->serving.joinable())
        m_impl->serving.join(); // the thread of an earlier run, which has ended
    const DWORD bound = m_impl->Bind();
    if (bound != RPC_S_OK)
        return bound;
    m_impl->listening = true;
    m_impl->stopRequested = false;
    m_impl->serving = std::thread([impl = m_impl.get()] { impl->Serve(); });
    return RPC_S_OK;
}

DWORD RpcServer::StopListening()
{
    {
        std::lock_guard<std::mutex> lock(m_impl->stateLock);
        if (!m_impl->listening)
            return RPC_S_NOT_LISTENING;
        if (!m_impl->stopRequested)
        {
            m_impl->stopRequested = true;
            m_impl->Wake();
        }
    }
    return RPC_S_OK;
}

// Must not be called from a procedure or a run-down: listening ends only after the connections are
// closed and the pool is idle, so the caller would wait for itself.
DWORD RpcServer::WaitListen()
{
    std::unique_lock<std::mutex> lock(m_impl->stateLock);
    if (!m_impl->listening)
        return RPC_S_NOT_LISTENING;
    m_impl->stateChanged.wait(lock, [&] { return !m_impl->listening; });
    return RPC_S_OK;
}

bool RpcServer::IsListening() const
{
    std::lock_guard<std::mutex> lock(m_impl->stateLock);
    return m_impl->listening;
}

QString RpcServer::Path() const
{
    return m_impl->path;
}

std::size_t RpcServer::ConnectionCount() const
{
    return m_impl->connectionCount;
}
