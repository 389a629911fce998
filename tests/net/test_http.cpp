// The HTTP/1.0 client: request bytes, answers, the one end event of every
// request, the idle time-out, EUC-JP conversion and authentication.
#include "net/EucJp.h"
#include "net/HttpAuth.h"
#include "net/WinSockHttpVClient.h"
#include "platform/Dispatch.h"
#include "platform/SockErrors.h"
#include "platform/Timer.h"
#include "support/Base64.h"

#include "helpers/Lighttpd.h"
#include "helpers/ScriptedServer.h"

#include <QtTest>

using helpers::TScript;
using helpers::TScriptedServer;
using platform::ProcessEventsUntil;

namespace {

// Both constants are expected in GET requests only: the POST rows expect no User-Agent line, and a
// POST without params sends neither line.
const std::string kUserAgent = "User-Agent: Mozilla/4.0 (compatible; MSIE 5.5; Windows 98)\r\n";
const std::string kContentType = "Content-type: application/x-www-form-urlencoded\r\n";

// An answer the server closes after.
TScript Answer(const std::string& bytes)
{
    // With HTTP/1.0 and no Content-Length in most answers, the close after the bytes is what ends
    // the body for the client.
    return TScript().ExpectHttpRequest().Send(bytes).Close();
}

std::string Challenge401(const std::string& header)
{
    // header is one line without its CR LF. Challenge401("WWW-Authenticate: NTLM") gives "HTTP/1.0
    // 401 Unauthorized\r\nWWW-Authenticate: NTLM\r\nContent-Length: 0\r\n\r\n", so the 401 body is
    // empty and complete.
    return "HTTP/1.0 401 Unauthorized\r\n" + header + "\r\nContent-Length: 0\r\n\r\n";
}

struct TProbe {
    TWinSockHttpVClient client;
    int receives = 0, errors = 0, disconnects = 0;
    int lastError = 0;
    std::string body;

    explicit TProbe(quint16 port)
    {
        client.Host = "127.0.0.1";
        client.Port = port;
        client.Path = "/index.htm";
        client.OnReceive = [this](TWinSockHttpVClient&, const std::string& b) {
            ++receives;
            body = b;
        };
        client.OnError = [this](TWinSockHttpVClient&, int code) {
            ++errors;
            lastError = code;
        };
        client.OnDisconnect = [this](TWinSockHttpVClient&) { ++disconnects; };
    }
    int Ends() const { return receives + errors; }
    // Returns whether an end event came within ms milliseconds.
    bool WaitEnd(int ms = 5000)
    {
        const bool ok = ProcessEventsUntil([this] { return Ends() > 0; }, ms);
        // Events are pumped 50 ms more so that a second end event or a late disconnect reaches the
        // counters before the test asserts on them.
        ProcessEventsUntil([] { return false; }, 50);   // anything more would show now
        return ok;
    }
};

TStringListEx Lines(const QStringList& lines)
{
    TStringListEx list;
    for (const QString& l : lines)
        list.Add(l.toStdString());
    return list;
}

// The request lines (without CR LF) of one received request head.
QStringList HeadLines(const std::string& request)
{
    // If the blank line is missing, find gives npos and substr takes the whole string.
    const std::size_t end = request.find("\r\n\r\n");
    return QString::fromStdString(request.substr(0, end)).split("\r\n");
}

}  // namespace

class TestHttp : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test, so a failed time-out test cannot leave the clock frozen for the tests
    // after it.
    void cleanup() { platform::SetManualTime(false); }

    void urlEncode_data();
    void urlEncode();
    void encodeParams_data();
    void encodeParams();
    void requestBytes_data();
    void requestBytes();
    void answerIsDelivered_data();
    void answerIsDelivered();
    void failedRequestEndsWithOneError_data();
    void failedRequestEndsWithOneError();
    void requestFromOnErrorStartsAfresh();
    void silentServerTimesOutAfterSixtySeconds();
    void slowAnswerDoesNotTimeOut();
    void clientMayBeDestroyedInOnReceive();
    void eucToSjis_data();
    void eucToSjis();
    void convertEucAppliesToTheBody();

    void findChallenge_data();
    void findChallenge();
    void challengeScheme_data();
    void challengeScheme();
    void parseChallenge_data();
    void parseChallenge();
    void digestResponseMatchesRfc2617();
    void digestLine_data();
    void digestLine();
    void basicChallengeIsAnsweredAndRemembered();
    void basicChallengedAgainCarriesOneLine();
    void digestChallengeIsAnsweredOnce();
    void staleNonceIsAnsweredOnceMore_data();
    void staleNonceIsAnsweredOnceMore();
    void lineBreaksCannotAddRequestLines_data();
    void lineBreaksCannotAddRequestLines();

    void realServerBasicAndDigest_data();
    void realServerBasicAndDigest();
};

void TestHttp::urlEncode_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("letters and digits") << QByteArray("abcXYZ019") << QByteArray("abcXYZ019");
    QTest::newRow("blank") << QByteArray("x y") << QByteArray("x%20y");
    // Only letters and digits pass unescaped; even -, _, . and ~ are percent-encoded.
    QTest::newRow("punctuation") << QByteArray("-_.~=&") << QByteArray("%2D%5F%2E%7E%3D%26");
    // 0x41 follows the lead byte 0x82, so it is escaped as the second byte of the pair, although
    // on its own it would be the letter A.
    QTest::newRow("trail byte is a letter") << QByteArray("\x82\x41") << QByteArray("%82%41");
    // The literal's two bytes, 95 and 5C, are both escaped; 5C is the second byte of the pair
    // here.
    QTest::newRow("kanji") << QByteArray("表") << QByteArray("%95%5C");
    // B1 is a single-byte character and not a lead byte, so it gets one escape.
    QTest::newRow("half-width kana") << QByteArray("\xB1") << QByteArray("%B1");
    // A lead byte with nothing after it is still escaped on its own and is not dropped.
    QTest::newRow("lead at the end") << QByteArray("a\x82") << QByteArray("a%82");
}

void TestHttp::urlEncode()
{
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    QCOMPARE(QByteArray::fromStdString(UrlEncode(in.toStdString())), out);
}

void TestHttp::encodeParams_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("out");
    QTest::newRow("none") << QStringList{} << "";
    QTest::newRow("named") << QStringList{"a=1", "b=x y"} << "a=1&b=x%20y";
    // When the first line has no '=', the next line's '=' is escaped with the rest of it: "d=e"
    // becomes "d%3De".
    QTest::newRow("first without name") << QStringList{"abc", "d=e"} << "abc&d%3De";
    QTest::newRow("empty value") << QStringList{"n="} << "n=";
    QTest::newRow("same name twice") << QStringList{"a=1", "a=2"} << "a=1&a=2";
    // After a named first line, a line without '=' is expected to come out as a bare "=".
    QTest::newRow("later line without =") << QStringList{"a=1", "bare"} << "a=1&=";
    // Only the first '=' separates name from value; later ones are escaped as part of the value.
    QTest::newRow("value keeps later =") << QStringList{"q=a=b"} << "q=a%3Db";
}

void TestHttp::encodeParams()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, out);
    QCOMPARE(QString::fromStdString(EncodeParams(Lines(lines))), out);
}

void TestHttp::requestBytes_data()
{
    QTest::addColumn<bool>("post");
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("expected");   // %1 stands for the port
    QTest::newRow("get without params")
        << false << QStringList{}
        << QString::fromStdString("GET /index.htm HTTP/1.0\r\nHost: 127.0.0.1:%1\r\n" + kUserAgent +
                                  kContentType + "\r\n");
    QTest::newRow("get with params")
        << false << QStringList{"a=1", "b=x y"}
        << QString::fromStdString("GET /index.htm?a=1&b=x%20y HTTP/1.0\r\nHost: 127.0.0.1:%1\r\n" +
                                  kUserAgent + kContentType + "\r\n");
    // Content-Length 7 is the length of "a=1&b=2"; the CR LF CR LF sent after the body is not
    // counted.
    QTest::newRow("post with params")
        << true << QStringList{"a=1", "b=2"}
        << QString::fromStdString("POST /index.htm HTTP/1.0\r\nHost: 127.0.0.1:%1\r\n" + kContentType +
                                  "Content-Length: 7\r\n\r\na=1&b=2\r\n\r\n");
    // A POST without params sends only the request line and Host, with no Content-Length.
    QTest::newRow("post without params")
        << true << QStringList{} << QString("POST /index.htm HTTP/1.0\r\nHost: 127.0.0.1:%1\r\n\r\n");
}

void TestHttp::requestBytes()
{
    QFETCH(bool, post);
    QFETCH(QStringList, params);
    QFETCH(QString, expected);
    TScriptedServer server;
    server.AddScript(Answer("HTTP/1.0 200 OK\r\n\r\nok"));
    TProbe p(server.Port());
    p.client.Params = Lines(params);
    post ? p.client.Post() : p.client.Get();
    QVERIFY(p.WaitEnd());
    QCOMPARE(p.receives, 1);
    // Received(0) is the raw head of the first connection; arg puts the server's port into %1.
    QCOMPARE(QString::fromStdString(server.Received(0)), expected.arg(server.Port()));
}

void TestHttp::answerIsDelivered_data()
{
    // Bytes per write on the server side; the "one write" row uses 0 to send the answer in one
    // piece.
    QTest::addColumn<int>("piece");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("one write") << 0 << QByteArray("HTTP/1.0 200 OK\r\nA: b\r\n\r\n<html>") << QByteArray("<html>");
    // One-byte writes split the head's CR LF CR LF across reads, and the body holds its own CR LF
    // CR LF; only the first one ends the head.
    QTest::newRow("tiny writes, CR LF CR LF split")
        << 1 << QByteArray("HTTP/1.0 200 OK\r\n\r\nbody\r\n\r\nmore") << QByteArray("body\r\n\r\nmore");
    // An answer without a blank line still ends in one receive, with an empty body and no error.
    QTest::newRow("no CR LF CR LF") << 3 << QByteArray("HTTP/1.0 200 OK\r\nX: y\r\n") << QByteArray();
    QTest::newRow("error page") << 0 << QByteArray("HTTP/1.0 404 Not Found\r\n\r\nmissing") << QByteArray("missing");
    // A length too large for any integer is ignored: the five bytes come when the server closes,
    // not a short-answer error.
    QTest::newRow("length beyond reason")
        << 0 << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nsmall") << QByteArray("small");
    QTest::newRow("exact length in pieces")
        << 7 << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 12\r\n\r\ntwelve bytes") << QByteArray("twelve bytes");
    // The header name is matched in any case, and a body longer than the declared 2 bytes is
    // delivered whole.
    QTest::newRow("length shorter than the body")
        << 2 << QByteArray("HTTP/1.0 200 OK\r\ncontent-length: 2\r\n\r\nlonger") << QByteArray("longer");
    // The length 22 is given explicitly because of the NUL inside: 19 bytes of head and 3 of body.
    QTest::newRow("binary body") << 0 << QByteArray("HTTP/1.0 200 OK\r\n\r\n\0\x01\xFF", 22)
                                 << QByteArray("\0\x01\xFF", 3);
}

void TestHttp::answerIsDelivered()
{
    QFETCH(int, piece);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, body);
    TScriptedServer server;
    server.AddScript(TScript().ExpectHttpRequest().Send(answer.toStdString(), std::size_t(piece)).Close());
    TProbe p(server.Port());
    p.client.Get();
    QVERIFY(p.WaitEnd());
    QCOMPARE(p.receives, 1);
    QCOMPARE(p.errors, 0);
    QCOMPARE(QByteArray::fromStdString(p.body), body);
    // A finished answer gives exactly one disconnect callback.
    QCOMPARE(p.disconnects, 1);
}

void TestHttp::failedRequestEndsWithOneError_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("sent");   // the request reached a connected socket
    // kind selects the server behaviour in the switch of the test below.
    QTest::newRow("close without data") << 0 << TWinSockHttpVClient::kErrorNoAnswer << true;
    QTest::newRow("reset after data") << 1 << platform::kWsaEConnReset << true;
    QTest::newRow("refused") << 2 << platform::kWsaEConnRefused << false;
    QTest::newRow("unknown scheme") << 3 << TWinSockHttpVClient::kErrorAuthScheme << true;
    QTest::newRow("second challenge") << 4 << TWinSockHttpVClient::kErrorAuthRejected << true;
    // The port is set to 65536 after TProbe is built, since the quint16 argument cannot hold it;
    // no socket connects, so RequestSent stays false.
    QTest::newRow("port out of range") << 5 << 10049 << false;
    // 5000 of the 10000 declared bytes come in 1000-byte pieces before the close.
    QTest::newRow("closed before the declared length") << 6 << TWinSockHttpVClient::kErrorShortAnswer << true;
    // The blanks after the colon do not stop the 3 from being read; no body bytes follow, so the
    // answer is short.
    QTest::newRow("head declares a length, no body came") << 7 << TWinSockHttpVClient::kErrorShortAnswer << true;
}

void TestHttp::failedRequestEndsWithOneError()
{
    QFETCH(int, kind);
    QFETCH(int, code);
    QFETCH(bool, sent);
    TScriptedServer server;
    quint16 port = server.Port();
    switch (kind) {
    case 0: server.AddScript(TScript().ExpectHttpRequest().Close()); break;
    // The reset comes after part of a body has arrived, and it still ends the request as an error
    // rather than as a receive.
    case 1: server.AddScript(TScript().ExpectHttpRequest().Send("HTTP/1.0 200 OK\r\n\r\npart").Wait(30).Reset()); break;
    case 2: port = TScriptedServer::RefusedPort(); break;
    case 3: server.AddScript(Answer(Challenge401("WWW-Authenticate: NTLM"))); break;
    case 4: server.AddScript(Answer(Challenge401("WWW-Authenticate: Basic realm=\"r\""))); break;
    // This 0 is only a placeholder; the client's Port is set to 65536 below.
    case 5: port = 0; break;
    case 6:
        // Half of the declared body, then the close.
        server.AddScript(TScript()
                             .ExpectHttpRequest()
                             .Send("HTTP/1.0 200 OK\r\nContent-Length: 10000\r\n\r\n")
                             .Send(std::string(5000, 'x'), 1000, 2)
                             .Close());
        break;
    case 7: server.AddScript(Answer("HTTP/1.0 200 OK\r\ncontent-length:   3\r\n\r\n")); break;
    }
    TProbe p(port);
    if (kind == 5)
        p.client.Port = 65536;
    p.client.Get();
    // No end event fires inside Get, even for a refused or invalid port: every outcome arrives
    // later through the event loop.
    QCOMPARE(p.Ends(), 0);
    QVERIFY(p.WaitEnd());
    QCOMPARE(p.errors, 1);
    QCOMPARE(p.receives, 0);
    QCOMPARE(p.lastError, code);
    QCOMPARE(p.client.RequestSent(), sent);
    if (kind == 4)
        QCOMPARE(server.ConnectionCount(), 2);   // answered once, then given up
}

void TestHttp::requestFromOnErrorStartsAfresh()
{
    TScriptedServer server;
    server.AddScript(TScript().ExpectHttpRequest().Send("HTTP/1.0 200 OK\r\n\r\npart").Wait(30).Reset());
    server.AddScript(Answer("HTTP/1.0 200 OK\r\n\r\nwhole"));
    TProbe p(server.Port());
    // Starting a new Get from inside OnError must give a new connection and a fresh request; the
    // second connection's head begins with a plain request line.
    p.client.OnError = [&](TWinSockHttpVClient& c, int code) {
        ++p.errors;
        p.lastError = code;
        c.Get();
    };
    p.client.Get();
    QVERIFY(ProcessEventsUntil([&] { return p.receives > 0; }, 5000));
    QCOMPARE(p.errors, 1);
    QCOMPARE(p.body, std::string("whole"));
    QCOMPARE(server.ConnectionCount(), 2);
    QCOMPARE(HeadLines(server.Received(1)).front(), QString("GET /index.htm HTTP/1.0"));
}

void TestHttp::silentServerTimesOutAfterSixtySeconds()
{
    // With manual time, the 60-second limit is passed by advancing the clock instead of waiting.
    platform::SetManualTime(true);
    TScriptedServer server;
    server.AddScript(TScript().ExpectHttpRequest());   // then silence, connection open
    server.AddScript(Answer("HTTP/1.0 200 OK\r\n\r\nlater"));
    TProbe p(server.Port());
    p.client.OnError = [&](TWinSockHttpVClient& c, int code) {
        ++p.errors;
        p.lastError = code;
        c.Get();   // the retry must not go onto the silent connection
    };
    p.client.Get();
    // Done(0) means the silent script has taken in the whole request, so the idle clock has
    // started before time is advanced.
    QVERIFY(ProcessEventsUntil([&] { return server.Done(0); }, 5000));
    // At 59999 ms there is no error yet; the single further millisecond reaches 60000 ms and ends
    // the request with the timed-out code.
    platform::AdvanceManualTime(59999);
    QCOMPARE(p.errors, 0);
    platform::AdvanceManualTime(1);
    QCOMPARE(p.errors, 1);
    QCOMPARE(p.lastError, platform::kWsaETimedOut);
    // The Get from OnError is served by the second script, so it did not go out on the silent
    // connection.
    QVERIFY(ProcessEventsUntil([&] { return p.receives == 1; }, 5000));
    QCOMPARE(p.body, std::string("later"));
    // PeerClosed(0) shows that the client closed the silent connection after the time-out.
    QVERIFY(ProcessEventsUntil([&] { return server.PeerClosed(0); }, 5000));   // the silent one was closed
}

void TestHttp::slowAnswerDoesNotTimeOut()
{
    platform::SetManualTime(true);
    TScriptedServer server;
    server.AddScript(TScript()
                         .ExpectHttpRequest()
                         .Wait(100)
                         .Send("HTTP/1.0 200 OK\r\n")
                         .Wait(600)
                         .Send("\r\nslow")
                         .Close());
    TProbe p(server.Port());
    p.client.Get();
    // Step 1 done means the request head has reached the server.
    QVERIFY(ProcessEventsUntil([&] { return server.StepsDone(0) >= 1; }, 5000));
    // 50 s of the 60 s pass with no answer bytes, which must not end the request.
    platform::AdvanceManualTime(50000);   // nothing has come yet
    // Three steps done means the status line has been sent after the 100 ms wait.
    QVERIFY(ProcessEventsUntil([&] { return server.StepsDone(0) >= 3; }, 5000));
    ProcessEventsUntil([] { return false; }, 100);   // the first piece arrives: 60 s from now on
    // That makes 100 s since the request but only 50 s since the first piece arrived, so no
    // time-out is expected.
    platform::AdvanceManualTime(50000);
    QCOMPARE(p.errors, 0);
    QVERIFY(p.WaitEnd());
    QCOMPARE(p.receives, 1);
    QCOMPARE(p.body, std::string("slow"));
}

void TestHttp::clientMayBeDestroyedInOnReceive()
{
    TScriptedServer server;
    server.AddScript(Answer("HTTP/1.0 200 OK\r\n\r\nbye"));
    auto client = std::make_unique<TWinSockHttpVClient>();
    client->Host = "127.0.0.1";
    client->Port = server.Port();
    client->Path = "/";
    int disconnects = 0;
    std::string body;
    client->OnReceive = [&](TWinSockHttpVClient&, const std::string& b) {
        body = b;
        // The client is destroyed from its own callback; the test then expects no further callback
        // from it, which is why disconnects must stay 0.
        client.reset();
    };
    client->OnDisconnect = [&](TWinSockHttpVClient&) { ++disconnects; };
    client->Get();
    // The wait ends once OnReceive has reset the pointer; the extra 50 ms below let any late
    // callback show up.
    QVERIFY(ProcessEventsUntil([&] { return !client; }, 5000));
    ProcessEventsUntil([] { return false; }, 50);
    QCOMPARE(body, std::string("bye"));
    QCOMPARE(disconnects, 0);
}

void TestHttp::eucToSjis_data()
{
    QTest::addColumn<QByteArray>("euc");
    QTest::addColumn<QByteArray>("sjis");
    QTest::newRow("ascii") << QByteArray("plain <b>text</b>\r\n") << QByteArray("plain <b>text</b>\r\n");
    QTest::newRow("hiragana") << QByteArray("\xA4\xA2\xA4\xF3") << QByteArray("あん");
    QTest::newRow("kanji") << QByteArray("\xB4\xC1\xBB\xFA\xC9\xBD") << QByteArray("漢字表");
    QTest::newRow("half-width kana") << QByteArray("\x8E\xB1\x8E\xDF") << QByteArray("\xB1\xDF");
    // The 8F lead starts a three-byte character, which becomes one '?', and decoding stays in step
    // for "A" and the pair after it.
    QTest::newRow("three-byte character taken whole")
        << QByteArray("\x8F\xB0\xA1" "A\xA4\xA2") << QByteArray("?Aあ");
    // A second byte below A1 makes the lead byte a '?', and the byte itself is kept as the ASCII
    // 'A' rather than taken into the pair.
    QTest::newRow("trail below A1 gives no NUL") << QByteArray("\xA4\x41z") << QByteArray("?Az");
    // With A0 as the second byte, each of the two bytes becomes its own '?', and the following
    // pair decodes normally.
    QTest::newRow("trail A0 gives no NUL") << QByteArray("\xA4\xA0\xA4\xA2") << QByteArray("??あ");
    QTest::newRow("bad kana byte") << QByteArray("\x8E" "A") << QByteArray("?A");
    // A C1 control byte outside any pair becomes '?'.
    QTest::newRow("C1 control byte") << QByteArray("a\x85" "b") << QByteArray("a?b");
    // An incomplete character at the end of the input is dropped, not replaced with '?'.
    QTest::newRow("lone lead at the end") << QByteArray("ab\xA4") << QByteArray("ab");
    QTest::newRow("cut-off three-byte at the end") << QByteArray("ab\x8F\xB0") << QByteArray("ab");
}

void TestHttp::eucToSjis()
{
    QFETCH(QByteArray, euc);
    QFETCH(QByteArray, sjis);
    const std::string out = EucToSjis(euc.toStdString());
    QCOMPARE(QByteArray::fromStdString(out), sjis);
    // Whatever the input, the output must contain no NUL byte.
    QVERIFY(out.find('\0') == std::string::npos);
}

void TestHttp::convertEucAppliesToTheBody()
{
    std::string ascii(20000, 'x');
    TScriptedServer server;
    // The body starts with a two-byte character and ends with a lone lead byte after 20000 ASCII
    // bytes; the expected body keeps the run and drops that last byte.
    server.AddScript(Answer("HTTP/1.0 200 OK\r\n\r\n\xA4\xA2" + ascii + "\xA4"));
    TProbe p(server.Port());
    p.client.ConvertEuc = true;
    p.client.Get();
    QVERIFY(p.WaitEnd());
    QCOMPARE(p.receives, 1);
    QVERIFY(p.body == "あ" + ascii);
}

void TestHttp::findChallenge_data()
{
    QTest::addColumn<QStringList>("head");
    QTest::addColumn<QString>("line");
    QTest::newRow("none") << QStringList{"HTTP/1.0 200 OK", "Server: x"} << "";
    QTest::newRow("lower case")
        << QStringList{"HTTP/1.0 401 No", "www-authenticate: Basic realm=\"a\""} << "www-authenticate: Basic realm=\"a\"";
    // A blank before the colon means the line is not taken as a challenge.
    QTest::newRow("blank before colon") << QStringList{"HTTP/1.0 401 No", "WWW-Authenticate : Basic"} << "";
    // Only the first of several challenges is returned.
    QTest::newRow("first of two")
        << QStringList{"HTTP/1.0 401 No", "WWW-Authenticate: Digest realm=\"a\"", "WWW-Authenticate: Basic"}
        << "WWW-Authenticate: Digest realm=\"a\"";
}

void TestHttp::findChallenge()
{
    QFETCH(QStringList, head);
    QFETCH(QString, line);
    std::vector<std::string> lines;
    for (const QString& h : head)
        lines.push_back(h.toStdString());
    QCOMPARE(QString::fromStdString(FindChallenge(lines)), line);
}

void TestHttp::challengeScheme_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("scheme");
    QTest::newRow("basic") << "WWW-Authenticate: Basic realm=\"x\"" << int(kAuthSchemeBasic);
    QTest::newRow("basic in lower case") << "www-authenticate: basic realm=x" << int(kAuthSchemeBasic);
    QTest::newRow("digest") << "WWW-Authenticate: Digest realm=\"x\", nonce=\"n\"" << int(kAuthSchemeDigest);
    // The scheme is the first word after the colon, so "Basic" inside a quoted realm does not
    // count.
    QTest::newRow("digest whose realm says Basic")
        << "WWW-Authenticate: Digest realm=\"Basic area\", nonce=\"n\"" << int(kAuthSchemeDigest);
    QTest::newRow("digest in capitals") << "WWW-AUTHENTICATE: DIGEST realm=x" << int(kAuthSchemeDigest);
    QTest::newRow("no blank after colon") << "WWW-Authenticate:Digest realm=x" << int(kAuthSchemeDigest);
    QTest::newRow("unknown scheme") << "WWW-Authenticate: Negotiate" << int(kAuthSchemeNone);
    // An unknown first scheme gives none, even though Basic is offered later in the same line.
    QTest::newRow("unknown scheme naming basic later")
        << "WWW-Authenticate: NTLM, Basic realm=x" << int(kAuthSchemeNone);
}

void TestHttp::challengeScheme()
{
    QFETCH(QString, line);
    QFETCH(int, scheme);
    QCOMPARE(int(ChallengeScheme(line.toStdString())), scheme);
}

void TestHttp::parseChallenge_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("pairs");   // name=value in order
    // Quotes are removed, and a comma or '=' inside them stays part of the value.
    QTest::newRow("quoted comma kept")
        << "WWW-Authenticate: Digest realm=\"a, b\", nonce=\"n=1\", algorithm=MD5"
        << QStringList{"realm=a, b", "nonce=n=1", "algorithm=MD5"};
    QTest::newRow("last parameter quoted") << "WWW-Authenticate: Digest nonce=\"xyz\""
                                           << QStringList{"nonce=xyz"};
    // Names are compared in any case and come out lower-case; a later value for the same name
    // replaces the earlier one.
    QTest::newRow("later value replaces") << "WWW-Authenticate: Digest realm=a, REALM=b"
                                          << QStringList{"realm=b"};
    // A parameter with an empty value is left out of the result.
    QTest::newRow("empty value left out") << "WWW-Authenticate: Digest opaque=\"\", qop=\"auth\""
                                          << QStringList{"qop=auth"};
}

void TestHttp::parseChallenge()
{
    QFETCH(QString, line);
    QFETCH(QStringList, pairs);
    QStringList got;
    for (const auto& p : ParseChallenge(line.toStdString()))
        got << QString::fromStdString(p.first + "=" + p.second);
    QCOMPARE(got, pairs);
}

void TestHttp::digestResponseMatchesRfc2617()
{
    // The arguments run user, realm, password, method, uri, nonce, nc, cnonce, qop; the expected
    // hash is a fixed known answer for these inputs.
    QCOMPARE(DigestResponse("Mufasa", "testrealm@host.com", "Circle Of Life", "GET", "/dir/index.html",
                            "dcd98b7102dd2f0e8b11d0f600bfb0c093", "00000001", "0a4f113b", "auth"),
             std::string("6629fae49393a05397450978507c4ef1"));
}

void TestHttp::digestLine_data()
{
    QTest::addColumn<QString>("challenge");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("line");
    const QString head = "Authorization: Digest username=\"Mufasa\", realm=\"testrealm@host.com\", "
                         "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", uri=\"/dir/index.html\", ";
    // Of the offered "auth,auth-int" the client chooses auth, and opaque is sent back last,
    // unchanged.
    QTest::newRow("rfc 2617 with opaque")
        << "WWW-Authenticate: Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
           "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\""
        << 1
        << head + "qop=auth, nc=00000001, cnonce=\"0a4f113b\", response=\"6629fae49393a05397450978507c4ef1\", "
                  "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"";
    // A count of 10 gives nc 0000000A, eight upper-case hex digits; algorithm is echoed before
    // qop, and the response is computed with the same nc.
    QTest::newRow("algorithm named, tenth line")
        << "WWW-Authenticate: Digest realm=\"testrealm@host.com\", nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
           "algorithm=MD5"
        << 10
        << head + "algorithm=MD5, qop=auth, nc=0000000A, cnonce=\"0a4f113b\", response=\"" +
               QString::fromStdString(DigestResponse("Mufasa", "testrealm@host.com", "Circle Of Life", "GET",
                                                     "/dir/index.html", "dcd98b7102dd2f0e8b11d0f600bfb0c093",
                                                     "0000000A", "0a4f113b", "auth")) +
               "\"";
}

void TestHttp::digestLine()
{
    QFETCH(QString, challenge);
    QFETCH(int, count);
    QFETCH(QString, line);
    QCOMPARE(QString::fromStdString(DigestAuthorization(ParseChallenge(challenge.toStdString()), "Mufasa",
                                                        "Circle Of Life", "GET", "/dir/index.html", count,
                                                        "0a4f113b", "auth")),
             line);
}

void TestHttp::basicChallengeIsAnsweredAndRemembered()
{
    TScriptedServer server;
    // The realm contains a comma and "Basic" inside quotes, which must not confuse the scheme test
    // or the answer.
    server.AddScript(Answer(Challenge401("WWW-Authenticate: Basic realm=\"rec, Basic\"")));
    server.AddScript(Answer("HTTP/1.0 200 OK\r\n\r\nsecret"));
    TProbe p(server.Port());
    p.client.User = "user";
    p.client.Password = "pass";
    p.client.Get();
    QVERIFY(p.WaitEnd());
    QCOMPARE(p.body, std::string("secret"));
    // After a successful Basic answer, the client remembers the scheme for later requests.
    QCOMPARE(p.client.AuthType(), int(kHttpAuthBasic));
    const QString basic = "Authorization: Basic " + QString::fromStdString(Base64Encode("user:pass"));
    // The Authorization line comes straight after the request line, before Host.
    QCOMPARE(HeadLines(server.Received(1)).at(1), basic);
    QCOMPARE(HeadLines(server.Received(0)).filter("Authorization").size(), 0);

    // The next request carries the line from the start and is not repeated.
    p.receives = 0;
    p.client.Path = "/next.htm";
    p.client.Get();
    QVERIFY(p.WaitEnd());
    // Three connections in all: the third request was not challenged, so it was not repeated.
    QCOMPARE(server.ConnectionCount(), 3);
    const QStringList third = HeadLines(server.Received(2));
    QCOMPARE(third.at(0), QString("GET /next.htm HTTP/1.0"));
    QCOMPARE(third.at(1), basic);
}

void TestHttp::basicChallengedAgainCarriesOneLine()
{
    TScriptedServer server;
    server.AddScript(Answer(Challenge401("WWW-Authenticate: Basic realm=\"r\"")));
    server.AddScript(Answer("HTTP/1.0 200 OK\r\n\r\nfirst"));
    server.AddScript(Answer(Challenge401("WWW-Authenticate: Basic realm=\"r\"")));
    server.AddScript(Answer("HTTP/1.0 200 OK\r\n\r\nsecond"));
    TProbe p(server.Port());
    p.client.User = "u";
    p.client.Get();
    QVERIFY(p.WaitEnd());
    p.receives = 0;
    p.client.Password = "changed";
    p.client.Get();
    QVERIFY(p.WaitEnd());
    QCOMPARE(p.body, std::string("second"));
    const QStringList repeat = HeadLines(server.Received(3));
    // The repeat must carry one Authorization line only, built with the new password
    // ("u:changed"), not the remembered line plus a new one.
    QCOMPARE(repeat.filter("Authorization:").size(), 1);
    QCOMPARE(repeat.at(1), "Authorization: Basic " + QString::fromStdString(Base64Encode("u:changed")));
}

void TestHttp::digestChallengeIsAnsweredOnce()
{
    TScriptedServer server;
    // A Digest challenge whose realm says "Basic area" and whose opaque contains a blank; both
    // values are echoed in quotes.
    server.AddScript(Answer(Challenge401(
        "WWW-Authenticate: Digest realm=\"Basic area\", nonce=\"abc123\", opaque=\"op aque\", qop=\"auth\"")));
    server.AddScript(Answer("HTTP/1.0 200 OK\r\n\r\nin"));
    server.AddScript(Answer("HTTP/1.0 200 OK\r\n\r\nopen"));
    TProbe p(server.Port());
    p.client.User = "Mufasa";
    p.client.Password = "Circle Of Life";
    p.client.Path = "/d.htm";
    // The query is part of the Digest uri in its encoded form, "/d.htm?q=1%202", both in the line
    // and in the hash.
    p.client.Params.Add("q=1 2");
    // A fixed cnonce makes the expected response predictable.
    p.client.SetCNonceForTest("0a4f113b");
    p.client.Get();
    QVERIFY(p.WaitEnd());
    QCOMPARE(p.body, std::string("in"));
    const std::string expected =
        "Authorization: Digest username=\"Mufasa\", realm=\"Basic area\", nonce=\"abc123\", uri=\"/d.htm?q=1%202\", "
        "qop=auth, nc=00000001, cnonce=\"0a4f113b\", response=\"" +
        DigestResponse("Mufasa", "Basic area", "Circle Of Life", "GET", "/d.htm?q=1%202", "abc123", "00000001",
                       "0a4f113b", "auth") +
        "\", opaque=\"op aque\"";
    QCOMPARE(HeadLines(server.Received(1)).at(1), QString::fromStdString(expected));
    // Digest is not remembered as Basic is: the type stays none, and only the nonce count has
    // moved to 1.
    QCOMPARE(p.client.AuthType(), int(kHttpAuthNone));
    QCOMPARE(p.client.NonceCount(), 1);

    // A Digest line serves one repeat only: the next request goes out bare.
    p.receives = 0;
    p.client.Get();
    QVERIFY(p.WaitEnd());
    QCOMPARE(HeadLines(server.Received(2)).filter("Authorization").size(), 0);
}

void TestHttp::staleNonceIsAnsweredOnceMore_data()
{
    // The server's challenges after the bare request, in order; then "ok".
    QTest::addColumn<QStringList>("challenges");
    QTest::addColumn<int>("code");   // 0: delivered
    const QString first = "WWW-Authenticate: Digest realm=\"r\", nonce=\"n1\", qop=\"auth\"";
    const QString stale = "WWW-Authenticate: Digest realm=\"r\", nonce=\"n2\", qop=\"auth\", stale=TRUE";
    QTest::newRow("expired nonce, then accepted") << QStringList{first, stale} << 0;
    // After one stale repeat, a second stale challenge is not answered again.
    QTest::newRow("expired twice") << QStringList{first, stale, QString(stale).replace("n2", "n3")}
                                   << TWinSockHttpVClient::kErrorAuthRejected;
    QTest::newRow("second challenge without stale")
        << QStringList{first, "WWW-Authenticate: Digest realm=\"r\", nonce=\"n2\", qop=\"auth\""}
        << TWinSockHttpVClient::kErrorAuthRejected;
    QTest::newRow("stale=false") << QStringList{first, QString(stale).replace("TRUE", "false")}
                                 << TWinSockHttpVClient::kErrorAuthRejected;
    // stale=TRUE after a Basic answer does not allow another try.
    QTest::newRow("stale after a Basic answer")
        << QStringList{"WWW-Authenticate: Basic realm=\"r\"", stale} << TWinSockHttpVClient::kErrorAuthRejected;
}

// A server whose nonce expired before the answer came asks again with
// stale=true and a new nonce: the request is answered once more with it.
void TestHttp::staleNonceIsAnsweredOnceMore()
{
    QFETCH(QStringList, challenges);
    QFETCH(int, code);
    TScriptedServer server;
    for (const QString& c : challenges)
        server.AddScript(Answer(Challenge401(c.toStdString())));
    server.AddScript(Answer("HTTP/1.0 200 OK\r\n\r\nok"));
    TProbe p(server.Port());
    p.client.User = "Mufasa";
    p.client.Password = "Circle Of Life";
    p.client.Path = "/d.htm";
    p.client.SetCNonceForTest("0a4f113b");
    p.client.Post();
    QVERIFY(p.WaitEnd());
    QCOMPARE(p.Ends(), 1);
    if (code != 0) {
        QCOMPARE(p.lastError, code);
        // Each challenge took one connection and the last one was not answered, so the "ok" script
        // is never reached; for "expired twice" that means 3 connections.
        QCOMPARE(server.ConnectionCount(), challenges.size());
        return;
    }
    QCOMPARE(p.body, std::string("ok"));
    // The bare request, the answer to n1 and the answer to n2.
    QCOMPARE(server.ConnectionCount(), 3);
    // Each answer carries the nonce of the challenge before it and the next nc.
    for (int i = 1; i <= 2; ++i) {
        // nc rises from 1 to 2 across the stale repeat, and each answer uses the nonce from the
        // challenge before it.
        const std::string nc = i == 1 ? "00000001" : "00000002";
        const std::string nonce = i == 1 ? "n1" : "n2";
        const std::string expected =
            "Authorization: Digest username=\"Mufasa\", realm=\"r\", nonce=\"" + nonce + "\", uri=\"/d.htm\", "
            "qop=auth, nc=" + nc + ", cnonce=\"0a4f113b\", response=\"" +
            DigestResponse("Mufasa", "r", "Circle Of Life", "POST", "/d.htm", nonce, nc, "0a4f113b", "auth") + "\"";
        QCOMPARE(HeadLines(server.Received(i)).at(1), QString::fromStdString(expected));
    }
}

void TestHttp::lineBreaksCannotAddRequestLines_data()
{
    QTest::addColumn<bool>("post");
    QTest::newRow("get") << false;
    QTest::newRow("post") << true;
}

// Path, host and user name may come from pages and settings: a CR or LF in
// them never ends a request line early or adds one, in the request, its
// Host line or the Digest line of the repeat.
void TestHttp::lineBreaksCannotAddRequestLines()
{
    QFETCH(bool, post);
    TScriptedServer server;
    server.AddScript(Answer(Challenge401("WWW-Authenticate: Digest realm=\"r\", nonce=\"n\", qop=\"auth\"")));
    server.AddScript(Answer("HTTP/1.0 200 OK\r\n\r\nok"));
    TProbe p(server.Port());
    p.client.Host = "127.0.\r\n0.1";
    // The path keeps its text with the line breaks removed: "/aX-Injected: path".
    p.client.Path = "/a\r\nX-Injected: path\n";
    p.client.User = "Mu\r\nX-Injected: user";
    p.client.Password = "pass\r\nX-Injected: password";
    p.client.Params.Add("k=v");
    p.client.SetCNonceForTest("0a4f113b");
    post ? p.client.Post() : p.client.Get();
    QVERIFY(p.WaitEnd());
    QCOMPARE(p.body, std::string("ok"));
    QCOMPARE(server.ConnectionCount(), 2);
    const std::string target = post ? "/aX-Injected: path" : "/aX-Injected: path?k=v";
    for (int i = 0; i < 2; ++i) {
        const QStringList head = HeadLines(server.Received(i));
        QCOMPARE(head.at(0), QString::fromStdString((post ? "POST " : "GET ") + target + " HTTP/1.0"));
        // In the repeat, the Authorization line takes index 1 and pushes Host to index 2.
        QCOMPARE(head.at(i + 1), QString("Host: 127.0.0.1:%1").arg(server.Port()));
        QCOMPARE(head.filter(QRegularExpression("^X-Injected")).size(), 0);
        // A bare head has four lines: for GET the request line, Host, User-Agent and Content-type;
        // for POST the request line, Host, Content-type and Content-Length. The repeat adds the
        // Authorization line.
        QCOMPARE(head.size(), 4 + i);
    }
    const std::string digest =
        "Authorization: Digest username=\"MuX-Injected: user\", realm=\"r\", nonce=\"n\", uri=\"" + target +
        "\", qop=auth, nc=00000001, cnonce=\"0a4f113b\", response=\"" +
        DigestResponse("MuX-Injected: user", "r", "pass\r\nX-Injected: password", post ? "POST" : "GET", target, "n",
                       "00000001", "0a4f113b", "auth") +
        "\"";
    QCOMPARE(HeadLines(server.Received(1)).at(1), QString::fromStdString(digest));
}

void TestHttp::realServerBasicAndDigest_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("post");
    QTest::addColumn<bool>("ok");
    QTest::newRow("basic, right password") << "/basic/page.html" << "Circle Of Life" << false << true;
    QTest::newRow("basic, wrong password") << "/basic/page.html" << "wrong" << false << false;
    QTest::newRow("digest, right password") << "/digest/page.html" << "Circle Of Life" << false << true;
    QTest::newRow("digest, wrong password") << "/digest/page.html" << "wrong" << false << false;
    QTest::newRow("digest post, right password") << "/digest/page.html" << "Circle Of Life" << true << true;
    QTest::newRow("digest post, wrong password") << "/digest/page.html" << "wrong" << true << false;
}

void TestHttp::realServerBasicAndDigest()
{
    QFETCH(QString, path);
    QFETCH(QString, password);
    QFETCH(bool, post);
    QFETCH(bool, ok);
    helpers::TLighttpd server;
    server.AddUser("Mufasa", "Circle Of Life");
    // The page holds a non-ASCII byte pair, so a GET checks that the body bytes arrive unchanged
    // without ConvertEuc.
    const std::string page = "<html>protected \x95\x5C</html>";
    server.AddFile("basic/page.html", page);
    server.AddFile("digest/page.html", page);
    QString why;
    // why carries the helper's reason for a failed start into the test failure message.
    QVERIFY2(server.Start(&why), qPrintable(why));
    TProbe p(server.Port());
    p.client.Path = path.toStdString();
    p.client.User = "Mufasa";
    p.client.Password = password.toStdString();
    p.client.Params.Add("id=7");
    p.client.Params.Add("name=a b");
    post ? p.client.Post() : p.client.Get();
    QVERIFY(p.WaitEnd(10000));
    if (!ok) {
        // A wrong password for either scheme ends in a single auth-rejected error after the one
        // repeat.
        QCOMPARE(p.errors, 1);
        QCOMPARE(p.lastError, TWinSockHttpVClient::kErrorAuthRejected);
        return;
    }
    QCOMPARE(p.errors, 0);
    QCOMPARE(p.receives, 1);
    if (post)
        QVERIFY2(p.body.find("401") == std::string::npos, p.body.c_str());   // past the authentication
    else
        QCOMPARE(p.body, page);
}

// Runs the tests with a core application and no GUI; its event loop drives the sockets and timers
// that ProcessEventsUntil pumps.
QTEST_GUILESS_MAIN(TestHttp)
#include "test_http.moc"
