/*
 * Plays a TScript on each loopback connection the server accepts. The TScript builders append
 * steps, Accept pairs each new socket with a copy of a script, and Run/RunSteps advance that
 * connection's step index when the connection is accepted, when data arrives, when bytes are
 * written or when a timer fires. A step that cannot go on yet, such as an Expect whose text has
 * not come or a Close with bytes still queued, returns and is tried again on the next signal. Each
 * TConnection keeps the bytes received, a consumed cursor and the flags that the accessors report.
 */
#include "ScriptedServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace helpers {

TScript& TScript::Send(const std::string& bytes, std::size_t pieceSize, int pauseMs)
{
    // With pieces, the pause is raised to at least 1 ms, so Send(x, 2, 0) stores ms = 1 and each
    // piece waits for its own timer round; a whole send (pieceSize 0) never reads ms.
    steps.push_back({TStep::Send, bytes, pieceSize, pieceSize > 0 ? std::max(pauseMs, 1) : pauseMs});
    return *this;
}

TScript& TScript::Expect(const std::string& text)
{
    steps.push_back({TStep::Expect, text, 0, 0});
    return *this;
}

TScript& TScript::ExpectBytes(std::size_t count)
{
    steps.push_back({TStep::ExpectBytes, {}, count, 0});
    return *this;
}

TScript& TScript::ExpectHttpRequest()
{
    steps.push_back({TStep::ExpectHttpRequest, {}, 0, 0});
    return *this;
}

TScript& TScript::Wait(int ms)
{
    steps.push_back({TStep::Wait, {}, 0, ms});
    return *this;
}

TScript& TScript::Close()
{
    steps.push_back({TStep::Close, {}, 0, 0});
    return *this;
}

TScript& TScript::Reset()
{
    steps.push_back({TStep::Reset, {}, 0, 0});
    return *this;
}

struct TScriptedServer::TConnection {
    std::unique_ptr<QTcpSocket> socket;
    TScript script;
    std::size_t step = 0;
    std::size_t sendOffset = 0;   // progress inside a Send step
    std::string received;
    std::size_t consumed = 0;     // bytes of received taken by expectations
    bool waiting = false;         // a timer will resume the script
    bool running = false;
    bool done = false;
    bool peerClosed = false;
    bool ended = false;           // closed or reset by the script
};

TScriptedServer::TScriptedServer() : server_(std::make_unique<QTcpServer>())
{
    // Port 0 lets the system choose a free port; a test cannot run without a listener, so failure
    // aborts the process.
    if (!server_->listen(QHostAddress(QHostAddress::LocalHost), 0))
        std::abort();
    connect(server_.get(), &QTcpServer::newConnection, this, [this] { Accept(); });
}

TScriptedServer::~TScriptedServer()
{
    // Signals are disconnected before abort so that the lambdas, which hold raw connection
    // pointers, do not run while the server is being torn down.
    for (auto& c : connections_) {
        if (c->socket) {
            c->socket->disconnect();
            c->socket->abort();
        }
    }
    connections_.clear();
    server_->close();
}

quint16 TScriptedServer::Port() const
{
    return server_->serverPort();
}

void TScriptedServer::AddScript(const TScript& script)
{
    scripts_.push_back(script);
}

int TScriptedServer::ConnectionCount() const
{
    return static_cast<int>(connections_.size());
}

std::string TScriptedServer::Received(int i) const
{
    if (i < 0 || i >= ConnectionCount())
        return {};
    return connections_[i]->received;
}

bool TScriptedServer::Done(int i) const
{
    return i >= 0 && i < ConnectionCount() && connections_[i]->done;
}

bool TScriptedServer::PeerClosed(int i) const
{
    return i >= 0 && i < ConnectionCount() && connections_[i]->peerClosed;
}

int TScriptedServer::StepsDone(int i) const
{
    return i >= 0 && i < ConnectionCount() ? static_cast<int>(connections_[i]->step) : 0;
}

quint16 TScriptedServer::RefusedPort()
{
    // Bind a port, then give it up: nothing listens there afterwards.
    QTcpServer probe;
    probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void TScriptedServer::Accept()
{
    while (QTcpSocket* s = server_->nextPendingConnection()) {
        // The socket is taken from the server's ownership; the connection's unique_ptr owns it
        // from here on.
        s->setParent(nullptr);
        auto c = std::make_unique<TConnection>();
        c->socket.reset(s);
        const std::size_t index = connections_.size();
        if (!scripts_.empty())
            c->script = scripts_[std::min(index, scripts_.size() - 1)];
        // The TConnection lives on the heap, so this pointer stays valid when connections_ grows
        // and moves its unique_ptrs.
        TConnection* raw = c.get();
        connect(s, &QTcpSocket::readyRead, this, [this, raw] {
            const QByteArray data = raw->socket->readAll();
            raw->received.append(data.constData(), static_cast<std::size_t>(data.size()));
            Run(*raw);
        });
        connect(s, &QTcpSocket::disconnected, this, [raw] {
            // ended separates a close made by the script from a close made by the client.
            if (!raw->ended)
                raw->peerClosed = true;
        });
        // bytesWritten resumes a Close or Reset that was waiting for queued output to drain.
        connect(s, &QTcpSocket::bytesWritten, this, [this, raw] { Run(*raw); });
        connections_.push_back(std::move(c));
        // Runs at once, so a script that opens with Send speaks before the client sends anything.
        Run(*raw);
    }
}

void TScriptedServer::Run(TConnection& c)
{
    // flush() and abort() may emit signals that land here again.
    if (c.running)
        return;
    c.running = true;
    RunSteps(c);
    c.running = false;
    // A script counts as done once its step index passes the last step; Close and Reset advance it
    // before they act.
    if (c.step >= c.script.steps.size())
        c.done = true;
}

void TScriptedServer::RunSteps(TConnection& c)
{
    while (!c.waiting && !c.ended && c.step < c.script.steps.size()) {
        const TScript::TStep& st = c.script.steps[c.step];
        // available is the count of received bytes not yet taken by an expectation.
        const std::size_t available = c.received.size() - c.consumed;
        switch (st.kind) {
        case TScript::TStep::Send: {
            if (st.count == 0) {
                ++c.step;
                c.socket->write(st.bytes.data(), static_cast<qint64>(st.bytes.size()));
                c.socket->flush();
                break;
            }
            const std::size_t from = c.sendOffset;
            // Each write is the piece size or what remains: 5 bytes in pieces of 2 are written as
            // 2, 2 and 1, and the step advances after the third.
            const std::size_t n = std::min(st.count, st.bytes.size() - from);
            c.sendOffset += n;
            if (c.sendOffset >= st.bytes.size()) {
                c.sendOffset = 0;
                ++c.step;
            }
            // waiting ends the loop after this break; the timer clears it and resumes the script.
            c.waiting = true;
            c.socket->write(st.bytes.data() + from, static_cast<qint64>(n));
            c.socket->flush();
            QTimer::singleShot(st.ms, this, [this, &c] {
                c.waiting = false;
                Run(c);
            });
            break;
        }
        case TScript::TStep::Expect: {
            // The search starts at the consumed cursor; bytes before the match are skipped, and
            // the cursor moves past the text.
            const std::size_t at = c.received.find(st.bytes, c.consumed);
            if (at == std::string::npos)
                return;
            c.consumed = at + st.bytes.size();
            ++c.step;
            break;
        }
        case TScript::TStep::ExpectBytes:
            if (available < st.count)
                return;
            c.consumed += st.count;
            ++c.step;
            break;
        case TScript::TStep::ExpectHttpRequest: {
            const std::size_t at = c.received.find("\r\n\r\n", c.consumed);
            if (at == std::string::npos)
                return;
            // end is the length of the head, counted from the cursor and not including the blank
            // line.
            const std::size_t end = at - c.consumed;
            std::size_t length = 0;
            std::string head = c.received.substr(c.consumed, end);
            std::string lower = head;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            const std::size_t cl = lower.find("\r\ncontent-length:");
            if (cl != std::string::npos)
                length = std::strtoul(head.c_str() + cl + 17, nullptr, 10);
            // A 100-byte head with Content-Length 10 needs 100 + 4 + 10 + 4 = 118 bytes; without a
            // body it needs 104.
            const std::size_t need = end + 4 + (length > 0 ? length + 4 : 0);
            if (available < need)
                return;
            c.consumed += need;
            ++c.step;
            break;
        }
        case TScript::TStep::Wait:
            // The step advances before the timer starts, so StepsDone counts a Wait as soon as it
            // begins.
            ++c.step;
            c.waiting = true;
            QTimer::singleShot(st.ms, this, [this, &c] {
                c.waiting = false;
                Run(c);
            });
            break;
        case TScript::TStep::Close:
            if (c.socket->bytesToWrite() > 0)
                return;   // resumed by bytesWritten
            ++c.step;
            c.ended = true;
            // disconnectFromHost ends the connection with a FIN once pending data is sent.
            c.socket->disconnectFromHost();
            break;
        case TScript::TStep::Reset: {
            if (c.socket->bytesToWrite() > 0)
                return;
            ++c.step;
            c.ended = true;
            // Linger 0: closing sends RST instead of FIN.
            linger lg{1, 0};
            ::setsockopt(static_cast<int>(c.socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &lg,
                         sizeof lg);
            c.socket->abort();
            break;
        }
        }
    }
}

}  // namespace helpers
