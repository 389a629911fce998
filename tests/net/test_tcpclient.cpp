// The TCP client and its host lookup.
#include "net/WinSockVClient.h"
#include "net/WinSockVGetHost.h"
#include "platform/Dispatch.h"
#include "platform/HostLookup.h"
#include "platform/SockErrors.h"

#include "helpers/ScriptedServer.h"

#include <QtTest>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using helpers::TScript;
using helpers::TScriptedServer;
using platform::ProcessEventsUntil;

namespace {

// Number of calls to TestResolver. init sets it back to zero before each test, so a test can
// assert how many lookups its Connect calls caused. It is atomic and read with load(), so the
// count stays exact whichever thread runs the resolver.
std::atomic<int> g_lookups{0};

// Names ending in ".test" are loopback; every other name is unknown.
int TestResolver(const std::string& name, platform::THostEntry& entry)
{
    ++g_lookups;
    // size() > 5 keeps compare() in range and leaves out the bare ".test" itself. For "peer.test"
    // (9 chars) the comparison starts at index 4.
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".test") == 0) {
        entry.Address = htonl(INADDR_LOOPBACK);
        entry.OfficialName = name;
        return 0;
    }
    // Names such as "nowhere.invalid" or "nobody.invalid" end here, and the tests expect this code
    // back through OnError.
    return platform::kWsaHostNotFound;
}

// Counts the events of a client and keeps what it read.
struct TProbe {
    // Every handler set in the constructor captures this, so a TProbe has to stay at its address
    // while its client can still report.
    TWinSockVClient client;
    int connects = 0, reads = 0, closes = 0, sendEmpties = 0, errors = 0;
    int lastError = 0;
    std::string data;
    // Only connect, read, close and error are recorded here, not send-empty. That lets a test
    // check that "close" comes after every read.
    std::vector<std::string> order;

    // The default host is a dotted address, so a probe built without arguments never calls the
    // resolver.
    explicit TProbe(const std::string& host = "127.0.0.1", int port = 0)
    {
        client.Host = host;
        client.Port = port;
        client.OnConnect = [this](TWinSockVClient&) { ++connects; order.push_back("connect"); };
        client.OnRead = [this](TWinSockVClient& c) {
            ++reads;
            // Each OnRead drains the client with ReadText, so data collects every chunk in arrival
            // order and the client's buffer is empty afterwards.
            data += c.ReadText();
            order.push_back("read");
        };
        client.OnClose = [this](TWinSockVClient&) { ++closes; order.push_back("close"); };
        client.OnSendEmpty = [this](TWinSockVClient&) { ++sendEmpties; };
        client.OnError = [this](TWinSockVClient&, int code) {
            ++errors;
            lastError = code;
            order.push_back("error");
        };
    }
    // A zero sum means no handler has run yet. The tests use this to show that a failing Connect
    // reports nothing from inside the call itself.
    int Events() const { return connects + reads + closes + sendEmpties + errors; }
};

// The predicate never holds, so this always runs the loop for the full ms. That gives late or
// stray events time to arrive before a count is checked.
void Settle(int ms = 50)
{
    ProcessEventsUntil([] { return false; }, ms);
}

}  // namespace

class TestTcpClient : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        g_lookups = 0;
        // This runs before each test slot, so every test starts with the resolver installed and a
        // zero count. cleanup hands back an empty resolver afterwards.
        platform::SetHostResolverForTest(TestResolver);
    }
    void cleanup() { platform::SetHostResolverForTest({}); }

    void dottedAddressConnectsWithoutLookup();
    void hostNameIsLookedUpOnceAndKept();
    void failedConnectForgetsTheKeptAddress();
    void failuresComeFromTheLoop_data();
    void failuresComeFromTheLoop();
    void nothingArrivesAfterCloseOrReconnect();
    void destroyedClientGetsNothing();
    void clientMayBeDestroyedInsideItsHandler();
    void everyChunkThenOneClose();
    void resetIsAnErrorNotAClose();
    void queuedTextsGoOutInOrderThenSendEmpty();
    void largeTextIsSentWhole();
    void readPassesAreBoundedUnderAFastPeer();
    void lookupObjectReportsFoundAndErrors();
};

void TestTcpClient::dottedAddressConnectsWithoutLookup()
{
    TScriptedServer server;
    TProbe p("127.0.0.1", server.Port());
    p.client.Connect();
    QVERIFY(ProcessEventsUntil([&] { return p.connects == 1; }, 5000));
    // A dotted address must reach OnConnect without a single resolver call, and nothing has been
    // read yet.
    QCOMPARE(g_lookups.load(), 0);
    QVERIFY(p.client.ReadText().empty());
}

void TestTcpClient::hostNameIsLookedUpOnceAndKept()
{
    TScriptedServer server;
    TProbe p("peer.test", server.Port());
    p.client.Connect();
    QVERIFY(ProcessEventsUntil([&] { return p.connects == 1; }, 5000));
    QCOMPARE(g_lookups.load(), 1);
    p.client.Connect();
    QVERIFY(ProcessEventsUntil([&] { return p.connects == 2; }, 5000));
    // A second Connect with the same Host reuses the kept address, so the count stays at 1.
    QCOMPARE(g_lookups.load(), 1);
    p.client.Host = "other.test";
    p.client.Connect();
    QVERIFY(ProcessEventsUntil([&] { return p.connects == 3; }, 5000));
    // Changing Host forces a new lookup, so the count goes from 1 to 2.
    QCOMPARE(g_lookups.load(), 2);
    QCOMPARE(p.errors, 0);
}

void TestTcpClient::failedConnectForgetsTheKeptAddress()
{
    TScriptedServer server;
    TProbe p("peer.test", server.Port());
    p.client.Connect();
    QVERIFY(ProcessEventsUntil([&] { return p.connects == 1; }, 5000));
    p.client.Port = TScriptedServer::RefusedPort();
    p.client.Connect();   // to the kept address
    QVERIFY(ProcessEventsUntil([&] { return p.errors == 1; }, 5000));
    // The refused connect to the kept address is reported as kWsaEConnRefused, and no lookup was
    // made for it.
    QCOMPARE(p.lastError, platform::kWsaEConnRefused);
    QCOMPARE(g_lookups.load(), 1);
    p.client.Port = server.Port();
    p.client.Connect();   // looked up afresh
    QVERIFY(ProcessEventsUntil([&] { return p.connects == 2; }, 5000));
    // A count of 2 shows that the failure dropped the kept address, so the next Connect resolved
    // "peer.test" again.
    QCOMPARE(g_lookups.load(), 2);
}

void TestTcpClient::failuresComeFromTheLoop_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("code");
    // In each row, code is the exact number that OnError must carry for that host and port.
    QTest::newRow("refused") << "127.0.0.1" << int(TScriptedServer::RefusedPort()) << 10061;
    QTest::newRow("port above range") << "127.0.0.1" << 65536 << 10049;
    QTest::newRow("negative port") << "127.0.0.1" << -1 << 10049;
    QTest::newRow("bad port needs no lookup") << "peer.test" << 100000 << 10049;
    QTest::newRow("unknown host") << "nowhere.invalid" << 80 << 11001;
}

void TestTcpClient::failuresComeFromTheLoop()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(int, code);
    TProbe p(host.toStdString(), port);
    p.client.Connect();
    // Nothing may be reported inside Connect, not even for a range check. Every failure has to
    // come later from the event loop.
    QCOMPARE(p.Events(), 0);
    QVERIFY(ProcessEventsUntil([&] { return p.errors > 0; }, 5000));
    // Waiting again after the first error makes sure no second error or other event follows it.
    Settle();
    QCOMPARE(p.errors, 1);
    QCOMPARE(p.lastError, code);
    QCOMPARE(p.Events(), 1);
    // For ports outside 0..65535, such as 65536, -1 or 100000, the resolver count must still be 0.
    if (port > 65535 || port < 0)
        QCOMPARE(g_lookups.load(), 0);
}

void TestTcpClient::nothingArrivesAfterCloseOrReconnect()
{
    TScriptedServer server;
    server.AddScript(TScript().Send("hello").Close());
    TProbe p("127.0.0.1", server.Port());
    p.client.Connect();
    p.client.Send("queued");
    p.client.Close();
    Settle(100);
    // Connect, Send and Close all happen before the loop runs. After that, no handler may run at
    // all: no connect, no send-empty, no close.
    QCOMPARE(p.Events(), 0);

    // Two connects in a row: only the second one's events come.
    p.client.Connect();
    // The second Connect replaces the first attempt, so only one OnConnect and one copy of "hello"
    // may appear.
    p.client.Connect();
    QVERIFY(ProcessEventsUntil([&] { return p.closes == 1; }, 5000));
    Settle();
    QCOMPARE(p.connects, 1);
    QCOMPARE(p.data, std::string("hello"));
    QCOMPARE(p.errors, 0);

    // A close from inside a handler stops the rest of that connection's events.
    TProbe q("127.0.0.1", server.Port());
    // This replaces the probe's OnConnect, so the handler counts connects itself. The Send and
    // Close inside it must stop every later event of that connection.
    q.client.OnConnect = [&](TWinSockVClient& c) {
        ++q.connects;
        c.Send("x");
        c.Close();
    };
    q.client.Connect();
    QVERIFY(ProcessEventsUntil([&] { return q.connects == 1; }, 5000));
    Settle(100);
    // A total of 1 means only the connect was seen: no read, no send-empty and no close followed
    // the Close made in the handler.
    QCOMPARE(q.Events(), 1);
}

void TestTcpClient::destroyedClientGetsNothing()
{
    // Both clients report into this counter. It must stay 0 even though each client had work
    // queued or under way when it was destroyed.
    int events = 0;
    {
        auto c = std::make_unique<TWinSockVClient>();
        c->OnError = [&](TWinSockVClient&, int) { ++events; };
        c->OnSendEmpty = [&](TWinSockVClient&) { ++events; };
        c->Host = "127.0.0.1";
        c->Port = 70000;   // its error is already queued
        c->Connect();
        c->Send("x");
    }
    {
        auto c = std::make_unique<TWinSockVClient>();
        c->OnError = [&](TWinSockVClient&, int) { ++events; };
        c->OnConnect = [&](TWinSockVClient&) { ++events; };
        c->Host = "slow.test";   // the lookup is under way
        c->Port = 80;
        c->Connect();
    }
    // 150 ms gives any queued error, the send-empty or the lookup result time to arrive if it were
    // still going to be delivered.
    Settle(150);
    QCOMPARE(events, 0);
}

void TestTcpClient::clientMayBeDestroyedInsideItsHandler()
{
    TScriptedServer server;
    server.AddScript(TScript().Send("data").Close());
    auto c = std::make_unique<TWinSockVClient>();
    int closes = 0;
    bool read = false;
    c->Host = "127.0.0.1";
    c->Port = server.Port();
    c->OnRead = [&](TWinSockVClient&) {
        read = true;
        // The handler destroys the client it was called through. The test requires that this does
        // not crash and that no OnClose follows (closes stays 0).
        c.reset();
    };
    c->OnClose = [&](TWinSockVClient&) { ++closes; };
    c->Connect();
    QVERIFY(ProcessEventsUntil([&] { return read; }, 5000));
    Settle(100);
    QVERIFY(!c);
    QCOMPARE(closes, 0);
}

void TestTcpClient::everyChunkThenOneClose()
{
    std::string big;
    // 40000 bytes cycling 'a' to 'z', enough to arrive in several reads after the small bytes.
    for (int i = 0; i < 40000; ++i)
        big += static_cast<char>('a' + i % 26);
    TScriptedServer server;
    server.AddScript(TScript().Send("tiny ", 1, 5).Send(big).Close());   // a pause lets each byte be read alone
    TProbe p("127.0.0.1", server.Port());
    p.client.Connect();
    QVERIFY(ProcessEventsUntil([&] { return p.closes > 0; }, 5000));
    Settle();
    QCOMPARE(p.closes, 1);
    QCOMPARE(p.errors, 0);
    // The two texts have to arrive whole and in order, with nothing lost between reads.
    QVERIFY(p.data == "tiny " + big);
    // At least 5 reads, one for each byte of "tiny " that the script's pause separates.
    QVERIFY(p.reads >= 5);
    QCOMPARE(p.order.back(), std::string("close"));
    QVERIFY(p.client.ReadText().empty());
}

void TestTcpClient::resetIsAnErrorNotAClose()
{
    TScriptedServer server;
    server.AddScript(TScript().Send("some").Wait(30).Reset());
    TProbe p("127.0.0.1", server.Port());
    p.client.Connect();
    QVERIFY(ProcessEventsUntil([&] { return p.errors > 0; }, 5000));
    Settle();
    // A reset after data is reported as an error only. OnClose never runs for it.
    QCOMPARE(p.lastError, platform::kWsaEConnReset);
    QCOMPARE(p.closes, 0);
    QCOMPARE(p.errors, 1);
}

void TestTcpClient::queuedTextsGoOutInOrderThenSendEmpty()
{
    TScriptedServer server;
    server.AddScript(TScript().Expect("second").Send("ok").Close());
    TProbe p("127.0.0.1", server.Port());
    p.client.OnConnect = [&](TWinSockVClient& c) {
        ++p.connects;
        c.Send("first,");
        c.Send("second");
    };
    p.client.Connect();
    QVERIFY(ProcessEventsUntil([&] { return p.closes == 1; }, 5000));
    // Received(0) is what the server got on its first connection. The two Send calls must arrive
    // back to back, in call order.
    QCOMPARE(server.Received(0), std::string("first,second"));
    // Exactly one OnSendEmpty once both texts have drained, not one per Send call.
    QCOMPARE(p.sendEmpties, 1);
    QCOMPARE(p.data, std::string("ok"));
}

void TestTcpClient::largeTextIsSentWhole()
{
    std::string big(6 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31 % 251);
    TScriptedServer server;
    server.AddScript(TScript().ExpectBytes(big.size()).Send("done").Close());
    TProbe p("127.0.0.1", server.Port());
    p.client.OnConnect = [&](TWinSockVClient& c) { c.Send(big); };
    p.client.Connect();
    // The wait also ends on an error, so a failure shows up as an error count rather than a 30 s
    // timeout.
    QVERIFY(ProcessEventsUntil([&] { return p.closes == 1 || p.errors > 0; }, 30000));
    QCOMPARE(p.errors, 0);
    QCOMPARE(p.data, std::string("done"));
    QVERIFY(server.Received(0) == big);
}

// A peer that keeps the socket full (a thread writing as fast as it can):
// every read pass still ends at the bound, with an OnRead, so what waits
// between two OnRead events stays small and timers and other events get
// their turn; nothing is lost.
void TestTcpClient::readPassesAreBoundedUnderAFastPeer()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    // The zeroed address leaves sin_port 0, so bind picks a free port. getsockname then reads that
    // port back for the client.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0);
    QVERIFY(::listen(listener, 1) == 0);
    QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) == 0);
    // 48 MiB in total, far more than one read pass can take.
    const std::size_t total = 48u * 1024 * 1024;
    std::thread peer([listener, total] {
        const int c = ::accept(listener, nullptr, nullptr);
        if (c < 0)
            return;
        // A large send buffer lets the peer thread keep the client's socket full at all times.
        const int big = 8 * 1024 * 1024;
        ::setsockopt(c, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
        std::string block(1024 * 1024, '\0');
        for (std::size_t sent = 0; sent < total;) {
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = static_cast<char>((sent + i) % 251);
            std::size_t off = 0;
            while (off < block.size()) {
                // MSG_NOSIGNAL turns a write to a closed client into an error return instead of
                // SIGPIPE. Any n <= 0 ends the stream early.
                const ssize_t n = ::send(c, block.data() + off, block.size() - off, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                off += static_cast<std::size_t>(n);
            }
            // An unfinished block stops the sender, so received would fall short of total.
            if (off < block.size())
                break;
            sent += block.size();
        }
        ::close(c);
    });
    TWinSockVClient client;
    client.Host = "127.0.0.1";
    client.Port = ntohs(addr.sin_port);
    std::size_t received = 0, largest = 0, reads = 0;
    bool intact = true, closed = false;
    client.OnRead = [&](TWinSockVClient& c) {
        const std::string piece = c.ReadText();
        for (std::size_t i = 0; i < piece.size() && intact; i += 4093)
            intact = piece[i] == static_cast<char>((received + i) % 251);
        received += piece.size();
        largest = std::max(largest, piece.size());
        ++reads;
    };
    client.OnClose = [&](TWinSockVClient&) { closed = true; };
    // An error also ends the wait, so the test finishes instead of waiting out the full 60 s.
    client.OnError = [&](TWinSockVClient&, int) { closed = true; };
    // A posted message in the loop gets its turn while the data streams in.
    platform::TMessageTarget other;
    int turns = 0;
    // The message keeps posting itself until the client closes. turns > 1 shows that posted
    // messages ran while data was still arriving.
    std::function<void()> again = [&] {
        ++turns;
        if (!closed)
            other.Post(again);
    };
    other.Post(again);
    client.Connect();
    const bool done = ProcessEventsUntil([&] { return closed; }, 60000);
    // The thread is joined before any QVERIFY can return early. A std::thread destroyed while
    // still joinable would end the program.
    peer.join();
    ::close(listener);
    QVERIFY(done);
    QCOMPARE(received, total);
    QVERIFY(intact);
    QVERIFY2(largest <= TWinSockVClient::kReadPassLimit, qPrintable(QString::number(largest)));
    // Since no piece may exceed kReadPassLimit, moving total bytes takes at least total /
    // kReadPassLimit reads.
    QVERIFY(reads >= total / TWinSockVClient::kReadPassLimit);
    QVERIFY(turns > 1);
}

void TestTcpClient::lookupObjectReportsFoundAndErrors()
{
    TWinSockVGetHost lookup;
    std::uint32_t address = 0;
    std::string name;
    int error = 0, found = 0;
    lookup.OnFound = [&](TWinSockVGetHost&, std::uint32_t a, const std::string& n,
                         const std::vector<std::string>&) {
        ++found;
        address = a;
        name = n;
    };
    lookup.OnError = [&](TWinSockVGetHost&, int code) { error = code; };
    lookup.GetHost("box.test");
    // Pending is true right after GetHost, so OnFound has not run inside the call.
    QVERIFY(lookup.Pending());
    QVERIFY(ProcessEventsUntil([&] { return found == 1; }, 5000));
    QCOMPARE(address, htonl(INADDR_LOOPBACK));
    QCOMPARE(name, std::string("box.test"));
    lookup.GetHost("nobody.invalid");
    QVERIFY(ProcessEventsUntil([&] { return error != 0; }, 5000));
    QCOMPARE(error, platform::kWsaHostNotFound);
    lookup.GetHost("gone.test");
    lookup.Cancel();
    Settle(100);
    // Cancelling before the loop runs means "gone.test" never reaches OnFound, so found stays 1.
    QCOMPARE(found, 1);
}

QTEST_GUILESS_MAIN(TestTcpClient)
#include "test_tcpclient.moc"
