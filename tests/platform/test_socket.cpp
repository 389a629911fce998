// Non-blocking TCP sockets, host lookup and the WinSock error numbers.
#include "platform/Dispatch.h"
#include "platform/HostLookup.h"
#include "platform/SockErrors.h"
#include "platform/Socket.h"

#include "helpers/ScriptedServer.h"

#include <QtTest>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <netdb.h>
#include <thread>

using namespace platform;
using helpers::TScript;
using helpers::TScriptedServer;

namespace {

// The loopback address in network byte order, the form Open takes and THostEntry::Address is
// compared against.
std::uint32_t Loopback()
{
    return htonl(INADDR_LOOPBACK);
}

// Records what a socket announces and reads everything it is offered.
struct TRecorder {
    TSocket socket;
    std::vector<std::pair<int, int>> events;   // (event, error)
    std::string data;
    // The last Receive error other than would-block; it stays 0 while every drain ends by blocking
    // or at end of stream.
    int readError = 0;

    TRecorder()
    {
        // Only an error-free read event drains the socket; a read event that carries an error is
        // recorded and nothing is read.
        socket.OnNotify = [this](int event, int error) {
            events.emplace_back(event, error);
            if (event == kSocketRead && error == 0)
                Drain();
        };
    }
    // Reads until Receive returns 0 (end of stream) or a negative count; each positive count is
    // appended to data.
    void Drain()
    {
        char buf[3];   // small on purpose: many Receive calls per notification
        for (;;) {
            int err = 0;
            const long n = socket.Receive(buf, sizeof buf, err);
            if (n > 0) {
                data.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            // Would-block only means the offered bytes are used up; any other error is kept for
            // the tests to check.
            if (n < 0 && err != kWsaEWouldBlock)
                readError = err;
            return;
        }
    }
    // Each matching event adds 1, since the bool comparison converts to 0 or 1.
    int Count(int event) const
    {
        int n = 0;
        for (auto& e : events)
            n += e.first == event;
        return n;
    }
    bool Has(int event) const { return Count(event) > 0; }
};

}  // namespace

class TestSocket : public QObject {
    Q_OBJECT
private slots:
    void refusedConnectIsReportedFromTheLoop();
    void everyByteComesBeforeExactlyOneClose();
    void lateNotificationOfAClosedSocketIsDropped();
    void destroyedSocketGetsNothing();
    void largeSendGoesOutWholeThroughTheWriteWatch();
    void writeToAResetPeerFailsWithoutSignal();
    void resetAfterDataIsAnError();
    void errnoMapsToWinSock_data();
    void errnoMapsToWinSock();
    void lookupErrorsMapToWinSock_data();
    void lookupErrorsMapToWinSock();
    void dottedAddresses_data();
    void dottedAddresses();
    void lookupOfLocalhostComesFromTheLoop();
    void lookupFailureCarriesHostNotFound();
    void cancelledOrDestroyedLookupDeliversNothing();
    void newLookupReplacesThePendingOne();
};

void TestSocket::refusedConnectIsReportedFromTheLoop()
{
    // Open returns before anything is reported: the refusal arrives only as one Connect event
    // carrying the refused error, once the loop runs.
    TRecorder r;
    r.socket.Open(Loopback(), TScriptedServer::RefusedPort());
    QVERIFY(r.events.empty());
    QVERIFY(ProcessEventsUntil([&] { return !r.events.empty(); }, 5000));
    QCOMPARE(r.events.size(), std::size_t(1));
    QCOMPARE(r.events[0].first, kSocketConnect);
    QCOMPARE(r.events[0].second, kWsaEConnRefused);
    QVERIFY(!r.socket.IsConnected());
}

void TestSocket::everyByteComesBeforeExactlyOneClose()
{
    TScriptedServer server;
    const std::string answer = "HTTP/1.0 200 OK\r\n\r\nsplit across many tiny writes";
    // The server sends the whole answer and then closes; the recorder must collect all of it
    // before the single Close event.
    server.AddScript(TScript().Send(answer, 4).Close());
    TRecorder r;
    r.socket.Open(Loopback(), server.Port());
    QVERIFY(ProcessEventsUntil([&] { return r.Has(kSocketClose); }, 5000));
    // A predicate that never holds just runs the loop for the given time, so any event arriving
    // after the close would show up in the checks below.
    ProcessEventsUntil([] { return false; }, 50);   // nothing may follow
    QCOMPARE(r.data, answer);
    QCOMPARE(r.events.front(), std::make_pair(kSocketConnect, 0));
    QCOMPARE(r.Count(kSocketClose), 1);
    QCOMPARE(r.events.back().first, kSocketClose);
    QCOMPARE(r.readError, 0);
}

void TestSocket::lateNotificationOfAClosedSocketIsDropped()
{
    TScriptedServer server;
    server.AddScript(TScript().Send("first"));   // stays open
    TRecorder r;
    r.socket.Open(Loopback(), server.Port());
    QVERIFY(ProcessEventsUntil([&] { return r.Has(kSocketConnect); }, 5000));
    // The generation identifies the first connection; after the reopen it must differ, so the
    // posted reset can be told apart from the new socket's events.
    const std::uint64_t first = r.socket.Generation();
    // A notification queued for the first socket, then a new socket that
    // the system may well give the same descriptor number.
    r.socket.Post(kSocketRead, kWsaEConnReset);
    // Closing right after the post leaves the notification queued; the reopen below runs before
    // the loop can deliver it.
    r.socket.Close();
    r.socket.Open(Loopback(), server.Port());
    QVERIFY(r.socket.Generation() != first);
    // Only events of the new connection count: none may carry an error, which shows the reset
    // posted for the first socket was dropped.
    r.events.clear();
    r.data.clear();
    QVERIFY(ProcessEventsUntil([&] { return r.data == "first"; }, 5000));
    for (auto& e : r.events)
        QCOMPARE(e.second, 0);
    QCOMPARE(r.Count(kSocketConnect), 1);
    // Two connections reached the server: the one closed above and the new one.
    QCOMPARE(server.ConnectionCount(), 2);
}

void TestSocket::destroyedSocketGetsNothing()
{
    bool called = false;
    {
        // The socket goes out of scope with a refused connect pending and a write notification
        // posted; the 100 ms of loop afterwards must not reach its callback.
        auto s = std::make_unique<TSocket>();
        s->OnNotify = [&](int, int) { called = true; };
        s->Open(Loopback(), TScriptedServer::RefusedPort());
        s->Post(kSocketWrite, 0);
    }
    ProcessEventsUntil([] { return false; }, 100);
    QVERIFY(!called);
}

void TestSocket::largeSendGoesOutWholeThroughTheWriteWatch()
{
    const std::size_t size = 8 * 1024 * 1024;
    std::string payload(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        payload[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    TScriptedServer server;
    server.AddScript(TScript().ExpectBytes(size).Send("ok").Close());

    TSocket s;
    std::size_t sent = 0;
    int partials = 0;
    bool closed = false;
    std::string reply;
    // Sends from offset sent until everything is out or SendSome reports would-block; then it
    // turns the write watch on and returns, and the next write event calls it again. Once all
    // bytes are sent the watch is turned off so no more write events come.
    auto pump = [&] {
        while (sent < size) {
            int err = 0;
            const long n = s.SendSome(payload.data() + sent, size - sent, err);
            // A negative count is accepted only as would-block; any other error fails the test.
            if (n < 0) {
                QCOMPARE(err, kWsaEWouldBlock);
                ++partials;
                s.WatchWrite(true);
                return;
            }
            sent += static_cast<std::size_t>(n);
        }
        s.WatchWrite(false);
    };
    s.OnNotify = [&](int event, int error) {
        QCOMPARE(error, 0);
        // The connect event starts the sending; each later write event resumes it where it
        // stopped.
        if (event == kSocketConnect || event == kSocketWrite)
            pump();
        if (event == kSocketRead) {
            char buf[64];
            int err = 0;
            long n;
            // Reads until Receive returns 0 or a negative count; the reply is short, so one event
            // usually takes it all.
            while ((n = s.Receive(buf, sizeof buf, err)) > 0)
                reply.append(buf, static_cast<std::size_t>(n));
        }
        if (event == kSocketClose)
            closed = true;
    };
    s.Open(Loopback(), server.Port());
    QVERIFY(ProcessEventsUntil([&] { return closed; }, 20000));
    QCOMPARE(sent, size);
    QVERIFY(partials > 0);   // the system buffer filled at least once
    QVERIFY(server.Received(0) == payload);
    QCOMPARE(reply, std::string("ok"));
}

void TestSocket::writeToAResetPeerFailsWithoutSignal()
{
    TScriptedServer server;
    server.AddScript(TScript().Reset());
    TSocket s;
    bool connected = false;
    s.OnNotify = [&](int event, int) { connected = connected || event == kSocketConnect; };
    s.Open(Loopback(), server.Port());
    // Waits for both ends: the client has connected and the server has finished its script, the
    // reset.
    QVERIFY(ProcessEventsUntil([&] { return connected && server.Done(0); }, 5000));
    int err = 0;
    long n = 0;
    // The writes before the reset has arrived may still be taken; the ones
    // after it fail.
    QDeadlineTimer deadline(20000);
    // Sends every 10 ms until one fails or 20 s pass. A SIGPIPE, by default, would end the test
    // process here, so reaching the checks shows the write failed with an error instead.
    while (n >= 0 && !deadline.hasExpired()) {
        n = s.SendSome("data", 4, err);
        if (n >= 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    QCOMPARE(n, -1L);
    // Linux says reset (or broken pipe); some kernels say not connected.
    QVERIFY2(err == kWsaEConnReset || err == kWsaENotConn, QByteArray::number(err));
    // After the failed write the socket no longer counts as connected.
    QVERIFY(!s.IsConnected());
}

void TestSocket::resetAfterDataIsAnError()
{
    TScriptedServer server;
    // The server sends some data, waits, then resets, so the reset comes after bytes the client
    // has already read.
    server.AddScript(TScript().Send("partial").Wait(150).Reset());
    TRecorder r;
    r.socket.Open(Loopback(), server.Port());
    // The reset is seen as a read error from Drain; the check below shows it produces no Close
    // event.
    QVERIFY(ProcessEventsUntil([&] { return r.readError != 0; }, 5000));
    ProcessEventsUntil([] { return false; }, 50);
    QCOMPARE(r.readError, kWsaEConnReset);
    QCOMPARE(r.data, std::string("partial"));
    QVERIFY(!r.Has(kSocketClose));   // a reset is not an orderly close
}

void TestSocket::errnoMapsToWinSock_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<int>("wsa");
    // Both ECONNRESET and EPIPE map to 10054; an errno with no entry keeps being an error by
    // adding 10000, so EDOM (33 on Linux) becomes 10033.
    QTest::newRow("success") << 0 << 0;
    QTest::newRow("would block") << EAGAIN << 10035;
    QTest::newRow("in progress") << EINPROGRESS << 10036;
    QTest::newRow("refused") << ECONNREFUSED << 10061;
    QTest::newRow("timed out") << ETIMEDOUT << 10060;
    QTest::newRow("reset") << ECONNRESET << 10054;
    QTest::newRow("broken pipe") << EPIPE << 10054;
    QTest::newRow("aborted") << ECONNABORTED << 10053;
    QTest::newRow("net unreachable") << ENETUNREACH << 10051;
    QTest::newRow("host unreachable") << EHOSTUNREACH << 10065;
    QTest::newRow("address not available") << EADDRNOTAVAIL << 10049;
    QTest::newRow("too many files") << EMFILE << 10024;
    QTest::newRow("unknown stays an error") << EDOM << 10000 + EDOM;
}

void TestSocket::errnoMapsToWinSock()
{
    QFETCH(int, err);
    QFETCH(int, wsa);
    QCOMPARE(WsaErrorFromErrno(err), wsa);
}

void TestSocket::lookupErrorsMapToWinSock_data()
{
    QTest::addColumn<int>("gai");
    QTest::addColumn<int>("sys");
    QTest::addColumn<int>("wsa");
    // Resolver failures map to 11001 to 11004; EAI_SYSTEM goes through the errno table with the
    // system error (ETIMEDOUT gives 10060, as above) and falls back to 11003 when there is none.
    QTest::newRow("no name") << EAI_NONAME << 0 << 11001;
    QTest::newRow("try again") << EAI_AGAIN << 0 << 11002;
    QTest::newRow("fail") << EAI_FAIL << 0 << 11003;
    QTest::newRow("no data") << EAI_NODATA << 0 << 11004;
    QTest::newRow("system") << EAI_SYSTEM << ETIMEDOUT << 10060;
    QTest::newRow("system without errno") << EAI_SYSTEM << 0 << 11003;
}

void TestSocket::lookupErrorsMapToWinSock()
{
    QFETCH(int, gai);
    QFETCH(int, sys);
    QFETCH(int, wsa);
    QCOMPARE(WsaErrorFromLookup(gai, sys), wsa);
}

void TestSocket::dottedAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("address");
    QTest::newRow("loopback") << "127.0.0.1" << true << "127.0.0.1";
    QTest::newRow("private") << "192.168.10.3" << true << "192.168.10.3";
    // Only four decimal parts, each at most 255, with nothing after them are accepted; a host name
    // is refused, not looked up.
    QTest::newRow("host name") << "localhost" << false << "";
    QTest::newRow("three parts") << "127.0.1" << false << "";
    QTest::newRow("octet too big") << "127.0.0.256" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("trailing blank") << "127.0.0.1 " << false << "";
}

void TestSocket::dottedAddresses()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, address);
    // The parsed value goes straight into s_addr, so inet_ntoa can turn it back into the text the
    // row expects.
    std::uint32_t a = 0;
    QCOMPARE(ParseDottedIPv4(text.toStdString(), a), ok);
    if (ok) {
        in_addr in{};
        in.s_addr = a;
        QCOMPARE(QString::fromLatin1(inet_ntoa(in)), address);
    }
}

void TestSocket::lookupOfLocalhostComesFromTheLoop()
{
    THostLookup lookup;
    int calls = 0, error = -1;
    THostEntry found;
    lookup.OnResult = [&](int e, const THostEntry& entry) {
        ++calls;
        error = e;
        found = entry;
    };
    // Start succeeds and the lookup is pending at once; the result is handed over only through the
    // loop.
    QVERIFY(lookup.Start("localhost"));
    QVERIFY(lookup.Pending());
    // Sleeping without running the loop gives the worker time to finish, yet OnResult must still
    // not have run.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QCOMPARE(calls, 0);   // the worker's result waits for the loop
    QVERIFY(ProcessEventsUntil([&] { return calls > 0; }, 10000));
    // A little more loop time shows the result is delivered once only.
    ProcessEventsUntil([] { return false; }, 30);
    QCOMPARE(calls, 1);
    QCOMPARE(error, 0);
    QCOMPARE(found.Address, Loopback());
    QVERIFY(!found.OfficialName.empty());
    QVERIFY(!lookup.Pending());
}

void TestSocket::lookupFailureCarriesHostNotFound()
{
    // The stub resolver fills the entry only for known.test and returns kWsaHostNotFound for
    // anything else; that code must reach OnResult unchanged.
    SetHostResolverForTest([](const std::string& name, THostEntry& entry) {
        if (name == "known.test") {
            entry.Address = htonl(INADDR_LOOPBACK);
            entry.OfficialName = name;
            return 0;
        }
        return kWsaHostNotFound;
    });
    THostLookup lookup;
    int error = -1;
    lookup.OnResult = [&](int e, const THostEntry&) { error = e; };
    lookup.Start("unknown.test");
    QVERIFY(ProcessEventsUntil([&] { return error != -1; }, 5000));
    QCOMPARE(error, kWsaHostNotFound);
    SetHostResolverForTest({});
}

void TestSocket::cancelledOrDestroyedLookupDeliversNothing()
{
    std::atomic<int> resolved{0};
    // Each resolution takes 30 ms and is counted, so the workers still finish (resolved reaches 2)
    // after both lookups have gone away.
    SetHostResolverForTest([&](const std::string&, THostEntry& entry) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        entry.Address = htonl(INADDR_LOOPBACK);
        ++resolved;
        return 0;
    });
    int calls = 0;
    THostLookup cancelled;
    cancelled.OnResult = [&](int, const THostEntry&) { ++calls; };
    cancelled.Start("a.test");
    // Cancel right after Start leaves nothing pending at once.
    cancelled.Cancel();
    QVERIFY(!cancelled.Pending());
    {
        THostLookup destroyed;
        destroyed.OnResult = [&](int, const THostEntry&) { ++calls; };
        destroyed.Start("b.test");
    }
    // Waits for both workers, then runs the loop a little longer: neither the cancelled nor the
    // destroyed lookup may call OnResult.
    QVERIFY(ProcessEventsUntil([&] { return resolved == 2; }, 5000));
    ProcessEventsUntil([] { return false; }, 50);
    QCOMPARE(calls, 0);
    SetHostResolverForTest({});
}

void TestSocket::newLookupReplacesThePendingOne()
{
    std::atomic<int> resolved{0};
    SetHostResolverForTest([&](const std::string& name, THostEntry& entry) {
        entry.OfficialName = name;
        ++resolved;
        return 0;
    });
    THostLookup lookup;
    std::vector<std::string> names;
    lookup.OnResult = [&](int, const THostEntry& e) { names.push_back(e.OfficialName); };
    lookup.Start("first.test");
    // The first worker has its result (queued for the loop, which does not
    // run here, or about to be) before the second lookup starts.
    QDeadlineTimer deadline(20000);
    while (resolved == 0 && !deadline.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QVERIFY2(resolved == 1, "the first lookup's worker never ran");
    // The second Start comes while the first result is queued or about to be; only the second name
    // may be delivered.
    lookup.Start("second.test");
    QVERIFY(ProcessEventsUntil([&] { return !names.empty(); }, 5000));
    ProcessEventsUntil([] { return false; }, 50);
    QCOMPARE(names, std::vector<std::string>{"second.test"});
    SetHostResolverForTest({});
}

QTEST_GUILESS_MAIN(TestSocket)
#include "test_socket.moc"
