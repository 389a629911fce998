#include "FakeHttpSite.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

#include <deque>
#include <map>
#include <set>

namespace testhelpers {

namespace {

std::vector<std::pair<std::string, std::string>> ParseFields(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> fields;
    if (text.empty())
        return fields;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t amp = text.find('&', pos);
        std::string piece = text.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
        std::size_t eq = piece.find('=');
        if (eq == std::string::npos)
            fields.emplace_back(TFakeHttpSite::UrlDecode(piece), std::string());
        else
            fields.emplace_back(piece.substr(0, eq), TFakeHttpSite::UrlDecode(piece.substr(eq + 1)));
        if (amp == std::string::npos)
            break;
        pos = amp + 1;
    }
    return fields;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

struct TQueuedFault {
    TFakeHttpFault Fault;
    int DelayMs;
};

}  // namespace

std::string TFakeHttpRequest::Param(const std::string& name) const
{
    for (const auto& f : Params)
        if (f.first == name)
            return f.second;
    return std::string();
}

std::vector<std::string> TFakeHttpRequest::ParamNames() const
{
    std::vector<std::string> names;
    for (const auto& f : Params)
        names.push_back(f.first);
    return names;
}

struct TFakeHttpSite::Impl {
    QTcpServer server;
    THandler handler;
    TFakeHttpSite* owner = nullptr;
    std::deque<TQueuedFault> faults;
    std::vector<TFakeHttpRequest> requests;
    std::map<QTcpSocket*, QByteArray> buffers;  // connections still reading their request
    std::set<QTcpSocket*> live;                  // connections not yet closed

    void Closed(QTcpSocket* sock)
    {
        buffers.erase(sock);
        if (live.erase(sock))
            sock->deleteLater();
    }

    void Accept()
    {
        while (QTcpSocket* sock = server.nextPendingConnection()) {
            live.insert(sock);
            buffers[sock] = QByteArray();
            QObject::connect(sock, &QTcpSocket::readyRead, sock, [this, sock] { Read(sock); });
            QObject::connect(sock, &QTcpSocket::disconnected, sock, [this, sock] { Closed(sock); });
        }
    }

    // Takes the request off the connection once it is complete.
    void Read(QTcpSocket* sock)
    {
        auto it = buffers.find(sock);
        if (it == buffers.end()) {
            sock->readAll();
            return;
        }
        QByteArray& buf = it->second;
        buf += sock->readAll();
        int headEnd = buf.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        std::string raw(buf.constData(), static_cast<std::size_t>(buf.size()));
        std::string head = raw.substr(0, static_cast<std::size_t>(headEnd));
        TFakeHttpRequest req;
        std::size_t sp1 = head.find(' ');
        std::size_t sp2 = head.find(' ', sp1 == std::string::npos ? 0 : sp1 + 1);
        std::size_t eol = head.find("\r\n");
        if (sp1 != std::string::npos && sp2 != std::string::npos && sp2 < eol) {
            req.Method = head.substr(0, sp1);
            req.Target = head.substr(sp1 + 1, sp2 - sp1 - 1);
        }
        std::size_t q = req.Target.find('?');
        req.Path = req.Target.substr(0, q);
        if (q != std::string::npos)
            req.Query = req.Target.substr(q + 1);
        long length = 0;
        std::size_t cl = head.find("\r\nContent-Length: ");
        if (cl != std::string::npos)
            length = std::stol(head.substr(cl + 18));
        std::size_t bodyStart = static_cast<std::size_t>(headEnd) + 4;
        if (req.Method == "POST" && length > 0) {
            // The client follows the body with CR LF CR LF; read those too so
            // that closing never resets the connection over unread bytes.
            if (raw.size() < bodyStart + static_cast<std::size_t>(length) + 4)
                return;
            req.Body = raw.substr(bodyStart, static_cast<std::size_t>(length));
            req.Params = ParseFields(req.Body);
        } else {
            req.Params = ParseFields(req.Query);
        }
        req.Raw = raw;
        buffers.erase(it);  // later bytes are ignored
        requests.push_back(req);

        TFakeHttpAnswer answer;
        if (handler)
            answer = handler(req);
        if (owner->FaultFor) {
            TFakeHttpFault fault = owner->FaultFor(req);
            if (fault != TFakeHttpFault::None)
                answer.Fault = fault;
            if (fault == TFakeHttpFault::Slow && answer.DelayMs == 0) {
                answer.DelayMs = 50;
                answer.ChunkBytes = 512;
            }
        }
        if (!faults.empty()) {
            answer.Fault = faults.front().Fault;
            answer.DelayMs = faults.front().DelayMs;
            faults.pop_front();
        }
        Answer(sock, answer);
    }

    void Answer(QTcpSocket* sock, const TFakeHttpAnswer& answer)
    {
        switch (answer.Fault) {
        case TFakeHttpFault::Silent:
            return;
        case TFakeHttpFault::CloseEmpty:
            sock->disconnectFromHost();
            return;
        case TFakeHttpFault::Reset: {
            struct linger lg {1, 0};
            ::setsockopt(static_cast<int>(sock->socketDescriptor()), SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
            QObject::disconnect(sock, nullptr, nullptr, nullptr);
            sock->abort();
            Closed(sock);
            return;
        }
        case TFakeHttpFault::None:
        case TFakeHttpFault::Slow:
            break;
        }
        QByteArray bytes("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n");
        bytes.append(answer.Body.data(), static_cast<qsizetype>(answer.Body.size()));
        if (answer.Fault != TFakeHttpFault::Slow) {
            sock->write(bytes);
            sock->disconnectFromHost();
            return;
        }
        int chunk = answer.ChunkBytes > 0 ? answer.ChunkBytes : static_cast<int>(bytes.size());
        SendSlowly(QPointer<QTcpSocket>(sock), bytes, 0, chunk, answer.DelayMs);
    }

    void SendSlowly(QPointer<QTcpSocket> sock, QByteArray bytes, qsizetype pos, int chunk, int delay)
    {
        QTimer::singleShot(delay, &server, [this, sock, bytes, pos, chunk, delay] {
            if (!sock)
                return;
            if (pos >= bytes.size()) {
                sock->disconnectFromHost();
                return;
            }
            sock->write(bytes.mid(pos, chunk));
            SendSlowly(sock, bytes, pos + chunk, chunk, delay);
        });
    }
};

TFakeHttpSite::TFakeHttpSite() : impl_(std::make_unique<Impl>())
{
    impl_->owner = this;
    QObject::connect(&impl_->server, &QTcpServer::newConnection, &impl_->server,
                     [this] { impl_->Accept(); });
}

TFakeHttpSite::~TFakeHttpSite()
{
    impl_->server.close();
    for (QTcpSocket* sock : impl_->live) {
        QObject::disconnect(sock, nullptr, nullptr, nullptr);
        sock->abort();
        delete sock;
    }
    impl_->live.clear();
    impl_->buffers.clear();
}

bool TFakeHttpSite::Listen()
{
    return impl_->server.listen(QHostAddress(QHostAddress::LocalHost), 0);
}

int TFakeHttpSite::Port() const
{
    return impl_->server.serverPort();
}

std::string TFakeHttpSite::Address() const
{
    return "127.0.0.1:" + std::to_string(Port());
}

void TFakeHttpSite::SetHandler(THandler handler)
{
    impl_->handler = std::move(handler);
}

void TFakeHttpSite::QueueFault(TFakeHttpFault fault, int count, int delayMs)
{
    for (int i = 0; i < count; ++i)
        impl_->faults.push_back(TQueuedFault{fault, delayMs});
}

const std::vector<TFakeHttpRequest>& TFakeHttpSite::Requests() const
{
    return impl_->requests;
}

void TFakeHttpSite::ClearRequests()
{
    impl_->requests.clear();
}

int TFakeHttpSite::OpenConnections() const
{
    return static_cast<int>(impl_->live.size());
}

int TFakeHttpSite::RefusedPort()
{
    // Bind a port, then free it: nothing listens there afterwards.
    QTcpServer probe;
    if (!probe.listen(QHostAddress(QHostAddress::LocalHost), 0))
        return 1;
    int port = probe.serverPort();
    probe.close();
    return port;
}

std::string TFakeHttpSite::EucFromSjis(const std::string& sjis)
{
    std::string out;
    out.reserve(sjis.size());
    for (std::size_t i = 0; i < sjis.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(sjis[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else if (b >= 0xA1 && b <= 0xDF) {
            out += '\x8E';
            out += static_cast<char>(b);
        } else if (((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < sjis.size()) {
            unsigned s1 = b;
            unsigned s2 = static_cast<unsigned char>(sjis[++i]);
            if (s1 >= 0xE0)
                s1 -= 0x40;
            unsigned j1 = (s1 - 0x81) * 2 + 0x21;
            unsigned j2;
            if (s2 >= 0x9F) {
                ++j1;
                j2 = s2 - 0x7E;
            } else {
                j2 = s2 - 0x1F - (s2 >= 0x80 ? 1 : 0);
            }
            out += static_cast<char>(j1 | 0x80);
            out += static_cast<char>(j2 | 0x80);
        }
    }
    return out;
}

std::string TFakeHttpSite::UrlDecode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace testhelpers
