// The SMTP client: the dialogue and its failures, reply collection, the
// reply timer, the ISO-2022-JP body and the message header.
#include "net/Iso2022Jp.h"
#include "net/WinSockVSmtpClient.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/HostLookup.h"
#include "platform/SockErrors.h"
#include "platform/Timer.h"

#include "helpers/ScriptedServer.h"
#include "helpers/SmtpPeer.h"

#include <QtTest>

using helpers::TScript;
using helpers::TScriptedServer;
using platform::ProcessEventsUntil;

namespace {

// Escape sequences of ISO-2022-JP: the first switches to JIS X 0208 two-byte text, the second back
// to ASCII. Expected outputs wrap every run of double bytes between them.
const std::string ESC_JIS = "\x1b$B";
const std::string ESC_ASCII = "\x1b(B";

// Wraps one client set up to mail a two-line body to a single To recipient, and counts how each
// send ends.
struct TProbe {
    TWinSockVSmtpClient client;
    // Bumped by OnComplete and OnError. A correct dialogue ends through exactly one of them, which
    // the tests check as counts of 1 and 0.
    int completes = 0, errors = 0;
    // Holds the state passed to the last OnError, so a test can compare it with the stage the
    // server broke at; stays 0 when no error came.
    int failed = 0;

    explicit TProbe(quint16 port)
    {
        // Numeric loopback address, where every scripted and peer server of these tests listens.
        client.Host = "127.0.0.1";
        client.Port = port;
        client.From.Name = "Tivalo";
        client.From.Address = "tv@example.jp";
        // The envelope recipient that Dialogue() expects in its RCPT step.
        client.Recipients.Add("rd@example.jp", "RD", kSmtpTo);
        client.Subject = "reserve";
        client.Body = "line one\r\nline two";
        // The lambdas capture this, so the probe must outlive every event the client can still
        // raise; each test keeps it alive for its whole run.
        client.OnComplete = [this](TWinSockVSmtpClient&) { ++completes; };
        client.OnError = [this](TWinSockVSmtpClient&, unsigned char state) {
            ++errors;
            failed = state;
        };
    }
    // Total of both end events; 0 means the send is still running.
    int Ends() const { return completes + errors; }
    // Returns whether an end event came within ms milliseconds of event processing.
    bool WaitEnd(int ms = 5000)
    {
        const bool ok = ProcessEventsUntil([this] { return Ends() > 0; }, ms);
        // Keeps processing for 50 ms after the first end, so a duplicate end event or a late close
        // is still counted before the test reads the counters.
        ProcessEventsUntil([] { return false; }, 50);
        return ok;
    }
};

// A server that takes the mail of a TProbe up to the given stage.
TScript Dialogue(const std::string& ehloReply = "250-localhost\r\n250 HELP\r\n")
{
    // Steps are indexed from 0: 0 greeting, 1 EHLO, 2 EHLO reply, 3 MAIL, 4 its reply, 5 RCPT, 6
    // its reply, 7 DATA, 8 the 354, 9 end of message, 10 its 250, 11 QUIT, 12 the 221, 13 close.
    // Tests cut or edit the script by these indices.
    return TScript()
        .Send("220 mail ready\r\n")
        .Expect("EHLO localhost\r\n")
        .Send(ehloReply)
        .Expect("MAIL FROM:<tv@example.jp>\r\n")
        .Send("250 ok\r\n")
        .Expect("RCPT TO:<rd@example.jp>\r\n")
        .Send("250 ok\r\n")
        .Expect("DATA\r\n")
        .Send("354 go on\r\n")
        .Expect("\r\n.\r\n")
        .Send("250 queued\r\n")
        .Expect("QUIT\r\n")
        .Send("221 bye\r\n")
        .Close();
}

// The commands (and message) the client sent, one line per entry.
QStringList SentLines(const std::string& received)
{
    // Latin-1 maps each byte to one character, so non-ASCII bytes come through unchanged for
    // comparison.
    QStringList lines = QString::fromLatin1(QByteArray::fromStdString(received)).split("\r\n");
    // The last command ends in CR LF, so the split leaves one empty piece after it; dropping it
    // makes back() the last command.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

// Builds a local time with its UTC offset in minutes, e.g. 540 for nine hours east and -300 for
// five hours west.
platform::TLocalTime Time(int y, int mo, int d, int h, int mi, int s, int offset)
{
    platform::TLocalTime t;
    t.Year = y;
    t.Month = mo;
    t.Day = d;
    t.Hour = h;
    t.Minute = mi;
    t.Second = s;
    t.UtcOffsetMinutes = offset;
    return t;
}

}  // namespace

class TestSmtp : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function, so manual time, a fixed clock and the host resolver stub
    // never leak into the next test.
    void cleanup()
    {
        platform::SetManualTime(false);
        platform::ClearNowForTest();
        // An empty function restores the normal resolver.
        platform::SetHostResolverForTest({});
    }

    void sjisPairToJis_data();
    void sjisPairToJis();
    void encodeJis_data();
    void encodeJis();
    void completeReply_data();
    void completeReply();
    void replyParse();
    void dateAndZoneText();
    void messageHeader();
    void headerValuesCannotBreakLines();

    void dialogueWithSplitMultiLineReply();
    void twoRepliesInOneRead();
    void everyRecipientGetsRcptInOrder();
    void ehloRefusedFallsBackToHelo_data();
    void ehloRefusedFallsBackToHelo();
    void cramMd5AnswerMatchesRfc2195();
    void failuresEndWithTheirState_data();
    void failuresEndWithTheirState();
    void closeAfterAcceptanceIsComplete_data();
    void closeAfterAcceptanceIsComplete();
    void lateReplyIsWaitedForNotResent();
    void silentServerEndsAfterThreeTicks_data();
    void silentServerEndsAfterThreeTicks();
    void sendWhileBusyChangesNothing();
    void destroyedClientEndsSilently();

    void realServerTakesTheMail_data();
    void realServerTakesTheMail();
};

void TestSmtp::sjisPairToJis_data()
{
    QTest::addColumn<int>("sjis");
    QTest::addColumn<int>("jis");
    // The sjis column holds the lead byte in the high 8 bits and the trail byte in the low 8; the
    // jis column holds the expected pair the same way.
    QTest::newRow("ideographic space") << 0x8140 << 0x2121;
    QTest::newRow("first kanji") << 0x889F << 0x3021;
    QTest::newRow("trail 5C") << 0x955C << 0x493D;   // 表
    QTest::newRow("row end") << 0x9FFC << 0x5E7E;
    QTest::newRow("lead E0") << 0xE040 << 0x5F21;
    QTest::newRow("last JIS X 0208") << 0xEAA4 << 0x7426;
    // Rows from here expect 0, the result for a pair with no JIS X 0208 form: NEC and IBM
    // extensions, the user-defined area, the code past 0xEAA4, and trail bytes 0x7F or below 0x40.
    QTest::newRow("NEC row 13") << 0x8740 << 0;
    QTest::newRow("past the last row") << 0xEAA5 << 0;
    QTest::newRow("user-defined") << 0xF040 << 0;
    QTest::newRow("IBM extension") << 0xFA40 << 0;
    QTest::newRow("trail 7F") << 0x817F << 0;
    QTest::newRow("trail below 40") << 0x8130 << 0;
}

void TestSmtp::sjisPairToJis()
{
    QFETCH(int, sjis);
    QFETCH(int, jis);
    // The int is split back into two bytes, e.g. 0x955C gives lead 0x95 and trail 0x5C.
    QCOMPARE(int(SjisPairToJis(static_cast<unsigned char>(sjis >> 8), static_cast<unsigned char>(sjis & 0xFF))),
             jis);
}

void TestSmtp::encodeJis_data()
{
    QTest::addColumn<QByteArray>("sjis");
    QTest::addColumn<QByteArray>("jis");
    auto b = [](const std::string& s) { return QByteArray::fromStdString(s); };
    // Empty input stays empty: no CR LF is added when there is no line.
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("ascii needs no escape") << b("AB\r\n") << b("AB\r\n");
    // A text not ending in CR LF gets one, so the body always ends with a full line before the
    // terminating dot.
    QTest::newRow("line end added") << b("AB") << b("AB\r\n");
    QTest::newRow("run of kanji") << b("漢字") << b(ESC_JIS + "\x34\x41\x3B\x7A" + ESC_ASCII + "\r\n");
    QTest::newRow("kanji between ascii") << b("a表b") << b("a" + ESC_JIS + "\x49\x3D" + ESC_ASCII + "b\r\n");
    // Each CR LF is preceded by a switch back to ASCII and the next line switches to JIS again, so
    // every line starts and ends in ASCII mode.
    QTest::newRow("back to ascii before CR LF")
        << b("漢\r\n字") << b(ESC_JIS + "\x34\x41" + ESC_ASCII + "\r\n" + ESC_JIS + "\x3B\x7A" + ESC_ASCII + "\r\n");
    // A lone LF and a lone CR each become CR LF.
    QTest::newRow("bare LF and CR") << b("x\ny\rz\r\n") << b("x\r\ny\r\nz\r\n");
    // A line starting with a dot gets one more dot, while a dot inside a line is left alone, so no
    // body line can be read as the end of DATA.
    QTest::newRow("dot stuffing") << b(".\r\n..x\r\na.b") << b("..\r\n...x\r\na.b\r\n");
    // Half-width kana become full-width; sound marks can merge with the kana before them, so the
    // eleven half-width characters here give seven JIS pairs.
    QTest::newRow("half-width kana with sound marks")
        << b("ｶﾞｷﾞｸﾟﾊﾟｳﾞｱ")
        << b(ESC_JIS + "\x25\x2C\x25\x2E\x25\x2F\x21\x2C\x25\x51\x25\x74\x25\x22" + ESC_ASCII + "\r\n");
    QTest::newRow("half-width punctuation")
        << b("｡｢｣､･ｰﾞ") << b(ESC_JIS + "\x21\x23\x21\x56\x21\x57\x21\x22\x21\x26\x21\x3C\x21\x2B" + ESC_ASCII + "\r\n");
    // Bytes with no JIS form, whether a whole pair like 0xFA40 or a single 0xFF, each become one
    // question mark.
    QTest::newRow("no JIS form") << b("a\xFA\x40" "b\xFF") << b("a?b?\r\n");
    // When the trail byte is invalid only the lead becomes a question mark, and the following byte
    // is read again on its own, so the space and A survive.
    QTest::newRow("bad trail read again") << b("\x82 A") << b("? A\r\n");
    QTest::newRow("outside JIS X 0208: NEC row 13") << b("①x") << b("?x\r\n");
    // A lead byte with no trail at the end of the text is dropped rather than replaced.
    QTest::newRow("lead cut off at the end") << b("a\x82") << b("a\r\n");
    // An ESC in the text becomes a question mark, so the bytes after it go out as plain ASCII and
    // cannot switch the reader's character set.
    QTest::newRow("escape of the text")
        << b("a\x1b$B\x34\x41" "b\x1b(J") << b("a?$B4Ab?(J\r\n");
    // The explicit length 12 keeps the embedded NUL: tab, 1, NUL, 2, 0x0E, 3, 0x0F, 4, 0x7F, 5,
    // 0x08, tab. Every control byte but tab becomes a question mark.
    QTest::newRow("control bytes but the tab")
        << b(std::string("\t1\x00" "2\x0e" "3\x0f" "4\x7f" "5\x08\t", 12)) << b("\t1?2?3?4?5?\t\r\n");
    // An ESC after kanji first closes the JIS run, then appears as a question mark.
    QTest::newRow("escape after kanji") << b("漢\x1b") << b(ESC_JIS + "\x34\x41" + ESC_ASCII + "?\r\n");
}

void TestSmtp::encodeJis()
{
    QFETCH(QByteArray, sjis);
    QFETCH(QByteArray, jis);
    const std::string out = EncodeJis(sjis.toStdString());
    QCOMPARE(QByteArray::fromStdString(out), jis);
    // Whatever the input, the encoded text must be 7-bit.
    for (char c : out)
        QVERIFY(static_cast<unsigned char>(c) < 0x80);
}

void TestSmtp::completeReply_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("length");
    // The length is the byte count of the first complete reply, or 0 when more bytes are needed.
    QTest::newRow("one line") << QByteArray("250 ok\r\n") << 8;
    // Three 7-byte lines give 7 + 7 + 7 = 21; the reply ends only at a line whose code is followed
    // by a space.
    QTest::newRow("multi-line") << QByteArray("250-a\r\n250-b\r\n250 c\r\n") << 21;
    QTest::newRow("multi-line cut") << QByteArray("250-a\r\n250") << 0;
    QTest::newRow("only continuation") << QByteArray("250-a\r\n") << 0;
    // Only the first reply is counted: "220 hi\r\n" is 8 bytes, leaving the second for the next
    // call.
    QTest::newRow("two replies") << QByteArray("220 hi\r\n250 x\r\n") << 8;
    QTest::newRow("line without end") << QByteArray("250 ok") << 0;
    // A bare LF also ends a line: "354 go\n" is 7 bytes.
    QTest::newRow("bare LF") << QByteArray("354 go\n") << 7;
    // A line that is not a code plus hyphen counts as a final line, so a malformed line ends a
    // reply rather than waiting for more bytes.
    QTest::newRow("garbage line ends a reply") << QByteArray("hello\r\n") << 7;
}

void TestSmtp::completeReply()
{
    QFETCH(QByteArray, text);
    QFETCH(int, length);
    QCOMPARE(int(CompleteReplyLength(text.toStdString())), length);
}

void TestSmtp::replyParse()
{
    TWinSockVSmtpClientRes res;
    // Four lines give three items, the third with code 0; the text of an item is kept without the
    // code and its separator.
    res.Parse("250-first\r\n250 second\r\nxy\r\nabc def\r\n");
    QCOMPARE(res.Count(), 3);
    QCOMPARE(res.Items(0).Code, 250);
    QCOMPARE(res.Items(0).Text, std::string("first"));
    QCOMPARE(res.Items(1).Text, std::string("second"));
    QCOMPARE(res.Items(2).Code, 0);
    // Parsing again replaces the earlier items; a lone line end gives none.
    res.Parse("\r\n");
    QCOMPARE(res.Count(), 0);
}

void TestSmtp::dateAndZoneText()
{
    // Day numbers below 10 are padded with a space, giving "Mon, 5", while 14 gives "Wed,14" with
    // no space after the comma.
    QCOMPARE(TWinSockVSmtpClient::DateText(Time(2007, 3, 5, 9, 4, 3, 540)), std::string("Mon, 5 Mar 2007 09:04:03"));
    QCOMPARE(TWinSockVSmtpClient::DateText(Time(2007, 3, 14, 9, 5, 7, 540)), std::string("Wed,14 Mar 2007 09:05:07"));
    QCOMPARE(TWinSockVSmtpClient::DateText(Time(2024, 12, 31, 23, 59, 59, 0)), std::string("Tue,31 Dec 2024 23:59:59"));
    // Minutes east of UTC become sign, hours and minutes: 540 gives +0900, 330 gives +0530, -300
    // gives -0500, and zero takes a plus sign.
    QCOMPARE(TWinSockVSmtpClient::ZoneText(540), std::string("+0900"));
    QCOMPARE(TWinSockVSmtpClient::ZoneText(330), std::string("+0530"));
    QCOMPARE(TWinSockVSmtpClient::ZoneText(0), std::string("+0000"));
    QCOMPARE(TWinSockVSmtpClient::ZoneText(-300), std::string("-0500"));
}

void TestSmtp::messageHeader()
{
    // No Send is made, so port 25 is never contacted; BuildMessage needs no connection.
    TProbe p(25);
    p.client.Recipients.Add("two@example.jp", "Two", kSmtpTo);
    p.client.Recipients.Add("cc@example.jp", "Copy", kSmtpCc);
    p.client.Recipients.Add("hidden@example.jp", "Hidden", kSmtpBcc);
    p.client.Subject = "RDへの予約";
    p.client.Body = "予約";
    // Fixes the clock so the Date line and the start of the Message-id are predictable.
    platform::SetNowForTest(Time(2007, 3, 5, 9, 4, 3, 540));
    const std::string first = p.client.BuildMessage();
    const QStringList lines = QString::fromLatin1(QByteArray::fromStdString(first)).split("\r\n");
    QCOMPARE(lines.at(0), QString("Date: Mon, 5 Mar 2007 09:04:03 +0900"));
    QCOMPARE(lines.at(1), QString("From: Tivalo <tv@example.jp>"));
    // Several To recipients share one header line, joined by a comma with no space.
    QCOMPARE(lines.at(2), QString("To: RD <rd@example.jp>,Two <two@example.jp>"));
    QCOMPARE(lines.at(3), QString("Cc: Copy <cc@example.jp>"));
    // The subject bytes go out exactly as given, not passed through EncodeJis.
    QCOMPARE(lines.at(4).toLatin1(), QByteArray("Subject: ") + QByteArray("RDへの予約"));
    QCOMPARE(lines.at(5), QString("Content-Type: text/plain; charset=ISO-2022-JP"));
    // The identifier begins with the date and time as yyyymmddhhmmss and ends with the sender's
    // domain.
    QVERIFY(lines.at(6).startsWith("Message-id:<20070305090403"));
    QVERIFY(lines.at(6).endsWith("@example.jp>"));
    QCOMPARE(lines.at(7), QString());
    // The body line is the EncodeJis output minus its closing CR LF, which the split removed.
    QCOMPARE(lines.at(8).toLatin1(), QByteArray::fromStdString(EncodeJis("予約")).chopped(2));
    QCOMPARE(lines.at(9), QString("."));
    // Eleven pieces: seven headers, the blank line, the body, the dot and the empty piece after
    // the last CR LF.
    QCOMPARE(lines.size(), 11);
    // Bcc recipients appear in no header at all.
    QVERIFY(first.find("hidden") == std::string::npos);
    // The built message ends with the DATA terminator itself, so no separate dot line is needed.
    QVERIFY(first.substr(first.size() - 5) == "\r\n.\r\n");

    // Every mail has its own identifier; the zone is the machine's offset.
    platform::SetNowForTest(Time(2007, 3, 5, 9, 4, 3, -300));
    const std::string second = p.client.BuildMessage();
    const QStringList again = QString::fromLatin1(QByteArray::fromStdString(second)).split("\r\n");
    QCOMPARE(again.at(0), QString("Date: Mon, 5 Mar 2007 09:04:03 -0500"));
    // Both builds use the same time, yet the identifiers differ.
    QVERIFY(again.at(6) != lines.at(6));
}

void TestSmtp::headerValuesCannotBreakLines()
{
    TScriptedServer server;
    // Expect("\r\n") accepts any command up to its line end, so the MAIL and RCPT lines are
    // checked afterwards from what was received.
    server.AddScript(TScript()
                         .Send("220 hi\r\n")
                         .Expect("EHLO localhost\r\n")
                         .Send("250 ok\r\n")
                         .Expect("\r\n")
                         .Send("250 ok\r\n")
                         .Expect("\r\n")
                         .Send("250 ok\r\n")
                         .Expect("DATA\r\n")
                         .Send("354 go\r\n")
                         .Expect("\r\n.\r\n")
                         .Send("250 ok\r\n")
                         .Expect("QUIT\r\n")
                         .Send("221 bye\r\n")
                         .Close());
    TProbe p(server.Port());
    // Every value here embeds CR, LF or both; the checks below show these characters are removed
    // and the rest of the text kept on the same line.
    p.client.From.Address = "tv@example.jp\r\nRCPT TO:<evil@x>";
    p.client.From.Name = "Tivalo\r\nBcc: evil@x";
    p.client.Recipients.Clear();
    p.client.Recipients.Add("rd@example.jp\n", "R\rD", kSmtpTo);
    p.client.Subject = "hello\r\nX-Injected: yes";
    p.client.Send();
    QVERIFY(p.WaitEnd());
    QCOMPARE(p.completes, 1);
    const QStringList sent = SentLines(server.Received(0));
    // The injected command text stays inside the angle brackets of the one MAIL line.
    QCOMPARE(sent.at(1), QString("MAIL FROM:<tv@example.jpRCPT TO:<evil@x>>"));
    QCOMPARE(sent.at(2), QString("RCPT TO:<rd@example.jp>"));
    QVERIFY(sent.contains("From: TivaloBcc: evil@x <tv@example.jpRCPT TO:<evil@x>>"));
    QVERIFY(sent.contains("To: RD <rd@example.jp>"));
    QVERIFY(sent.contains("Subject: helloX-Injected: yes"));
    // No separate RCPT line for the injected address exists, so the server was given only the one
    // recipient.
    QVERIFY(!sent.contains("RCPT TO:<evil@x>"));
}

void TestSmtp::dialogueWithSplitMultiLineReply()
{
    TScriptedServer server;
    TScript s = Dialogue("250-localhost says hello\r\n250-SIZE 1000\r\n250 HELP\r\n");
    // Step 2 is the EHLO reply of Dialogue(); count and ms pace how the server sends it.
    s.steps[2].count = 1;   // the EHLO reply one byte at a time
    s.steps[2].ms = 1;
    server.AddScript(s);
    TProbe p(server.Port());
    QVERIFY(p.client.Send());
    QVERIFY(p.WaitEnd());
    QCOMPARE(p.completes, 1);
    QCOMPARE(p.errors, 0);
    QVERIFY(!p.client.Connected());
    const QStringList sent = SentLines(server.Received(0));
    QCOMPARE(sent.at(0), QString("EHLO localhost"));
    QCOMPARE(sent.at(1), QString("MAIL FROM:<tv@example.jp>"));
    QCOMPARE(sent.at(2), QString("RCPT TO:<rd@example.jp>"));
    QCOMPARE(sent.at(3), QString("DATA"));
    QCOMPARE(sent.back(), QString("QUIT"));
    QCOMPARE(sent.at(sent.size() - 2), QString("."));
    // EHLO goes out once, so the client waited for the final line of a reply cut into pieces
    // instead of acting on a part of it.
    QCOMPARE(sent.count("EHLO localhost"), 1);
}

void TestSmtp::twoRepliesInOneRead()
{
    TScriptedServer server;
    // Several replies arrive in one read; the client must take them one at a time from its buffer
    // without losing the rest.
    server.AddScript(TScript()
                         .Send("220 hi\r\n250-multi\r\n250 line\r\n")   // greeting and the EHLO reply at once
                         .Expect("EHLO localhost\r\n")
                         .Expect("MAIL FROM:<tv@example.jp>\r\n")
                         .Send("250 ok\r\n250 ok\r\n")   // MAIL and RCPT replies together
                         .Expect("RCPT TO:<rd@example.jp>\r\n")
                         .Expect("DATA\r\n")
                         .Send("354 go\r\n")
                         .Expect("\r\n.\r\n")
                         .Send("250 queued\r\n221 bye\r\n")
                         .Expect("QUIT\r\n")
                         .Close());
    TProbe p(server.Port());
    p.client.Send();
    QVERIFY(p.WaitEnd());
    QCOMPARE(p.completes, 1);
    QCOMPARE(p.errors, 0);
}

void TestSmtp::everyRecipientGetsRcptInOrder()
{
    TScriptedServer server;
    TScript s;
    // Expect("MAIL FROM") then Expect("\r\n") match the command in two parts without fixing its
    // address.
    s.Send("220 hi\r\n").Expect("EHLO localhost\r\n").Send("250 ok\r\n").Expect("MAIL FROM").Expect("\r\n").Send("250 ok\r\n");
    for (int i = 0; i < 3; ++i)
        s.Expect("RCPT TO:").Expect("\r\n").Send("250 ok\r\n");
    s.Expect("DATA\r\n").Send("354 go\r\n").Expect("\r\n.\r\n").Send("250 ok\r\n").Expect("QUIT\r\n").Send("221 bye\r\n").Close();
    server.AddScript(s);
    TProbe p(server.Port());
    p.client.Recipients.Add("copy@example.jp", "Copy", kSmtpCc);
    p.client.Recipients.Add("hidden@example.jp", "Hidden", kSmtpBcc);
    p.client.Send();
    QVERIFY(p.WaitEnd());
    QCOMPARE(p.completes, 1);
    const QStringList sent = SentLines(server.Received(0));
    // Entry 0 is EHLO and 1 is MAIL, so entries 2 to 4 are the RCPT lines in the order Add was
    // called, and 5 is DATA.
    QCOMPARE(sent.mid(2, 4), (QStringList{"RCPT TO:<rd@example.jp>", "RCPT TO:<copy@example.jp>",
                                          "RCPT TO:<hidden@example.jp>", "DATA"}));
    // The Bcc address appears only once, in its RCPT line.
    QCOMPARE(sent.filter("hidden").size(), 1);   // in no header
}

void TestSmtp::ehloRefusedFallsBackToHelo_data()
{
    QTest::addColumn<int>("auth");
    QTest::addColumn<QString>("afterHelo");
    QTest::newRow("no authentication") << 0 << "MAIL FROM:<tv@example.jp>";
    QTest::newRow("cram-md5") << 1 << "AUTH CRAM-MD5";
}

void TestSmtp::ehloRefusedFallsBackToHelo()
{
    QFETCH(int, auth);
    QFETCH(QString, afterHelo);
    TScriptedServer server;
    // After EHLO is refused the client retries with HELO; the command after that is refused with
    // 550 to end the dialogue there.
    server.AddScript(TScript()
                         .Send("220 hi\r\n")
                         .Expect("EHLO localhost\r\n")
                         .Send("500 what\r\n")
                         .Expect("HELO localhost\r\n")
                         .Send("250 ok\r\n")
                         .Expect("\r\n")
                         .Send("550 stop here\r\n")
                         .Close());
    TProbe p(server.Port());
    p.client.AuthType = static_cast<unsigned char>(auth);
    p.client.Send();
    QVERIFY(p.WaitEnd());
    // Entry 2 is the command after HELO: MAIL without authentication, or AUTH even though HELO
    // gave no capability list.
    QCOMPARE(SentLines(server.Received(0)).at(2), afterHelo);
    // The failed state names the command that the 550 answered.
    QCOMPARE(p.failed, auth == 1 ? int(kSmtpAuth) : int(kSmtpMail));
}

void TestSmtp::cramMd5AnswerMatchesRfc2195()
{
    TScriptedServer server;
    server.AddScript(TScript()
                         .Send("220 hi\r\n")
                         .Expect("EHLO localhost\r\n")
                         .Send("250-x\r\n250 AUTH CRAM-MD5\r\n")
                         .Expect("AUTH CRAM-MD5\r\n")
                         .Send("334 PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+\r\n")
                         .Expect("dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw\r\n")
                         .Send("235 welcome\r\n")
                         .Expect("MAIL FROM:<tv@example.jp>\r\n")
                         .Send("451 later\r\n")
                         .Close());
    TProbe p(server.Port());
    p.client.AuthType = kSmtpAuthCramMd5;
    p.client.User = "tim";
    p.client.Password = "tanstaaftanstaaf";
    p.client.Send();
    QVERIFY(p.WaitEnd());
    // Done(0) is true only when every Expect matched, including the client's answer to the
    // challenge.
    QVERIFY(server.Done(0));   // the answer was the RFC's, byte for byte
    // After authentication the dialogue goes on to MAIL, whose 451 ends it.
    QCOMPARE(p.failed, int(kSmtpMail));
}

void TestSmtp::failuresEndWithTheirState_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("state");
    // stage n: the server refuses (or, from 20 on, breaks) at step n of Dialogue().
    QTest::newRow("greeting refused") << 0 << int(kSmtpGreeting);
    QTest::newRow("helo refused too") << 2 << int(kSmtpHelo);
    QTest::newRow("sender refused") << 4 << int(kSmtpMail);
    QTest::newRow("recipient refused") << 6 << int(kSmtpRcpt);
    QTest::newRow("data refused") << 8 << int(kSmtpData);
    QTest::newRow("message refused") << 10 << int(kSmtpMessage);
    // Stage 29 keeps steps 0 to 8, so the server closes right after the 354, while the message is
    // being sent.
    QTest::newRow("close before the message was accepted") << 29 << int(kSmtpMessage);
    // Stage 24 keeps steps 0 to 3 and resets the connection after MAIL arrived.
    QTest::newRow("reset in the middle") << 24 << int(kSmtpMail);
    // Stages from 100 use no server step: a refused connection, a failed lookup, an invalid port
    // and no recipients.
    QTest::newRow("refused port") << 100 << int(kSmtpGreeting);
    QTest::newRow("unknown host") << 101 << int(kSmtpGreeting);
    QTest::newRow("port out of range") << 102 << int(kSmtpGreeting);
    QTest::newRow("no recipients") << 103 << int(kSmtpRcpt);
}

void TestSmtp::failuresEndWithTheirState()
{
    QFETCH(int, stage);
    QFETCH(int, state);
    // Every lookup in this test answers host not found; the "mail.invalid" row depends on it.
    platform::SetHostResolverForTest(
        [](const std::string&, platform::THostEntry&) { return platform::kWsaHostNotFound; });
    TScriptedServer server;
    TScript s = Dialogue();
    if (stage < 20) {
        // Replace the reply at that step by a refusal, then close.
        s.steps.resize(static_cast<std::size_t>(stage) + 1);
        // A 500 to EHLO is not yet a failure, so stage 2 also refuses the HELO retry to reach
        // kSmtpHelo.
        s.steps.back().bytes = stage == 2 ? "500 no\r\n" : "554 no\r\n";
        if (stage == 2)
            s.Expect("HELO localhost\r\n").Send("554 no\r\n");
        s.Close();
    } else if (stage < 100) {
        const bool reset = stage == 24;
        s.steps.resize(static_cast<std::size_t>(stage - 20));
        // A reset drops the connection abruptly instead of closing it in order.
        reset ? s.Reset() : s.Close();
    }
    if (stage == 103)
        s = TScript().Send("220 hi\r\n").Expect("EHLO localhost\r\n").Send("250 ok\r\n").Expect("MAIL FROM:<tv@example.jp>\r\n").Send("250 ok\r\n");
    server.AddScript(s);
    TProbe p(stage == 100 ? TScriptedServer::RefusedPort() : server.Port());
    if (stage == 101)
        p.client.Host = "mail.invalid";
    if (stage == 102)
        p.client.Port = 65536;
    if (stage == 103)
        p.client.Recipients.Clear();
    // Send accepts the request even when it will fail; each failure here is reported later through
    // OnError.
    QVERIFY(p.client.Send());
    // No end event fires inside Send, even for a bad port or host.
    QCOMPARE(p.Ends(), 0);
    QVERIFY(p.WaitEnd());
    QCOMPARE(p.completes, 0);
    QCOMPARE(p.errors, 1);
    QCOMPARE(p.failed, state);
    QCOMPARE(int(p.client.FailedState()), state);
    QVERIFY(!p.client.Connected());
    const QStringList sent = SentLines(server.Received(0));
    // A refused or missing recipient stops the dialogue before DATA.
    if (state == kSmtpRcpt)
        QVERIFY(!sent.contains("DATA"));
    if (stage == 103)
        QVERIFY(sent.filter("RCPT").isEmpty());
    QVERIFY(!sent.contains("QUIT"));   // a failure closes without QUIT
}

void TestSmtp::closeAfterAcceptanceIsComplete_data()
{
    QTest::addColumn<int>("ending");
    QTest::newRow("close instead of the QUIT reply") << 0;
    QTest::newRow("QUIT refused") << 1;
    QTest::newRow("QUIT never answered") << 2;
    QTest::newRow("reset after QUIT") << 3;
}

// Once the message was accepted, however the QUIT exchange ends, the mail
// was sent.
void TestSmtp::closeAfterAcceptanceIsComplete()
{
    QFETCH(int, ending);
    if (ending == 2)
        platform::SetManualTime(true);
    TScriptedServer server;
    TScript s = Dialogue();
    // Keeps steps 0 to 10, ending with the 250 that accepts the message.
    s.steps.resize(11);   // up to the 250 for the message
    switch (ending) {
    case 0: s.Close(); break;
    case 1: s.Expect("QUIT\r\n").Send("554 no\r\n").Close(); break;
    // The server reads QUIT and never answers, so only the reply timer can end the dialogue.
    case 2: s.Expect("QUIT\r\n"); break;
    case 3: s.Expect("QUIT\r\n").Reset(); break;
    }
    server.AddScript(s);
    TProbe p(server.Port());
    p.client.Send();
    if (ending == 2) {
        // Manual time moves only when advanced, so the clock is moved only after QUIT has been
        // sent.
        QVERIFY(ProcessEventsUntil([&] { return server.Received(0).find("QUIT") != std::string::npos; }, 5000));
        // Up to ten 3000 ms steps; the loop stops as soon as an end event is seen.
        for (int i = 0; i < 10 && p.Ends() == 0; ++i)
            platform::AdvanceManualTime(3000);
    }
    QVERIFY(p.WaitEnd());
    QCOMPARE(p.completes, 1);
    QCOMPARE(p.errors, 0);
    // 0 means no failed state was recorded.
    QCOMPARE(int(p.client.FailedState()), 0);
}

void TestSmtp::lateReplyIsWaitedForNotResent()
{
    platform::SetManualTime(true);
    TScriptedServer server;
    TScript s = Dialogue();
    // Puts a wait before the EHLO reply, taken from a one-step script.
    s.steps.insert(s.steps.begin() + 2, TScript().Wait(600).steps[0]);   // a late EHLO reply
    server.AddScript(s);
    TProbe p(server.Port());
    p.client.Send();
    QVERIFY(ProcessEventsUntil([&] { return server.Received(0).find("EHLO") != std::string::npos; }, 5000));
    // Two reply-timer periods on the manual clock; each counts one late reply, and neither resends
    // EHLO nor ends the dialogue.
    platform::AdvanceManualTime(TWinSockVSmtpClient::kReplyTimeoutMs);
    platform::AdvanceManualTime(TWinSockVSmtpClient::kReplyTimeoutMs);
    QCOMPARE(p.client.RetryCount(), 2);
    QCOMPARE(p.Ends(), 0);
    // The delayed reply then arrives and the dialogue completes normally.
    QVERIFY(p.WaitEnd());
    QCOMPARE(p.completes, 1);
    QCOMPARE(SentLines(server.Received(0)).count("EHLO localhost"), 1);
}

void TestSmtp::silentServerEndsAfterThreeTicks_data()
{
    QTest::addColumn<bool>("greets");
    QTest::addColumn<int>("state");
    QTest::newRow("no greeting") << false << int(kSmtpGreeting);
    QTest::newRow("no EHLO reply") << true << int(kSmtpEhlo);
}

void TestSmtp::silentServerEndsAfterThreeTicks()
{
    QFETCH(bool, greets);
    QFETCH(int, state);
    platform::SetManualTime(true);
    TScriptedServer server;
    server.AddScript(greets ? TScript().Send("220 hi\r\n").Expect("EHLO localhost\r\n") : TScript());
    TProbe p(server.Port());
    p.client.Send();
    // Waits until the client is waiting for a reply: EHLO received when the server greets,
    // otherwise just connected.
    QVERIFY(ProcessEventsUntil([&] { return greets ? server.Done(0) : p.client.Connected(); }, 5000));
    // Lets the connection's pending events settle before the clock is moved.
    ProcessEventsUntil([] { return false; }, 30);
    // Ticks 1 to kMaxLateReplies - 1 pass without an end; the next tick fails the send in the
    // state it was waiting in.
    for (int tick = 1; tick < TWinSockVSmtpClient::kMaxLateReplies; ++tick) {
        platform::AdvanceManualTime(TWinSockVSmtpClient::kReplyTimeoutMs);
        QCOMPARE(p.Ends(), 0);
    }
    platform::AdvanceManualTime(TWinSockVSmtpClient::kReplyTimeoutMs);
    QCOMPARE(p.errors, 1);
    QCOMPARE(p.failed, state);
    QVERIFY(!p.client.Connected());
    // The failure closes the socket, which the server then sees.
    ProcessEventsUntil([&] { return server.PeerClosed(0); }, 2000);
    QVERIFY(server.PeerClosed(0));
    // Only EHLO was sent when the server greeted, and nothing when it did not.
    QCOMPARE(SentLines(server.Received(0)).size(), greets ? 1 : 0);   // nothing sent twice
    // After the failure the client accepts a new Send.
    QVERIFY(p.client.Send());   // the client is free again
}

void TestSmtp::sendWhileBusyChangesNothing()
{
    TScriptedServer server;
    TScript s = Dialogue();
    // Delays the greeting so the second Send runs while the client is still connecting.
    s.steps.insert(s.steps.begin(), TScript().Wait(300).steps[0]);   // greets late
    server.AddScript(s);
    TProbe p(server.Port());
    QVERIFY(p.client.Send());
    // A busy client refuses Send and leaves the running dialogue as it is.
    QVERIFY(!p.client.Send());   // still connecting
    QVERIFY(ProcessEventsUntil([&] { return p.client.Connected(); }, 5000));
    QVERIFY(!p.client.Send());
    QVERIFY(p.WaitEnd());
    QCOMPARE(p.completes, 1);
    // The refused Sends opened no second connection.
    QCOMPARE(server.ConnectionCount(), 1);
}

void TestSmtp::destroyedClientEndsSilently()
{
    TScriptedServer server;
    server.AddScript(TScript().Send("220 hi\r\n").Expect("EHLO localhost\r\n"));
    int events = 0;
    {
        // Declared in an inner scope so it is destroyed while waiting for the EHLO reply.
        TWinSockVSmtpClient c;
        c.Host = "127.0.0.1";
        c.Port = server.Port();
        c.Recipients.Add("a@b", "A", kSmtpTo);
        c.OnComplete = [&](TWinSockVSmtpClient&) { ++events; };
        c.OnError = [&](TWinSockVSmtpClient&, unsigned char) { ++events; };
        c.Send();
        // Done(0) means EHLO arrived, so the dialogue is midway when the scope ends.
        QVERIFY(ProcessEventsUntil([&] { return server.Done(0); }, 5000));
    }
    // Destruction closes the connection, and neither callback runs for it.
    QVERIFY(ProcessEventsUntil([&] { return server.PeerClosed(0); }, 5000));
    QCOMPARE(events, 0);
}

void TestSmtp::realServerTakesTheMail_data()
{
    QTest::addColumn<int>("auth");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ok");
    QTest::newRow("cram-md5, right password") << 1 << "s3cret pass" << true;
    QTest::newRow("cram-md5, wrong password") << 1 << "wrong" << false;
    QTest::newRow("no authentication") << 0 << "" << true;
}

void TestSmtp::realServerTakesTheMail()
{
    QFETCH(int, auth);
    QFETCH(QString, password);
    QFETCH(bool, ok);
    helpers::TSmtpPeer server;
    QString why;
    // Starts an SMTP peer that knows this user and password and requires authentication only when
    // auth is 1; why receives the reason if starting fails.
    QVERIFY2(server.Start("tivalo", "s3cret pass", auth == 1, &why), qPrintable(why));
    TProbe p(server.Port());
    p.client.AuthType = static_cast<unsigned char>(auth);
    p.client.User = "tivalo";
    p.client.Password = password.toStdString();
    p.client.Subject = "RD reservation";
    // An ESC of the text would make the reader take "0!" for a kanji.
    p.client.Body = "予約 ch=8 表示\r\n.dot line\nｶﾞｰﾄﾞ ﾊﾟｿｺﾝ\r\n～−\r\nesc\x1b$B\x30\x21\tend";
    p.client.Send();
    // Allows more time than the 5000 ms default for the peer's full dialogue.
    QVERIFY(p.WaitEnd(10000));
    if (!ok) {
        QCOMPARE(p.errors, 1);
        // A wrong password fails at the answer to the challenge, and no mail is stored.
        QCOMPARE(p.failed, int(kSmtpAuthAnswer));
        QVERIFY(server.Mails().empty());
        return;
    }
    QCOMPARE(p.errors, 0);
    QCOMPARE(p.completes, 1);
    const auto mails = server.Mails();
    QCOMPARE(mails.size(), std::size_t(1));
    // Against the input, the stored body has the bare LF as CR LF, the half-width kana full-width,
    // the ESC as a question mark and a final CR LF, while the added dot of the dot line is gone
    // again.
    QCOMPARE(QByteArray::fromStdString(mails[0].Body),
             QByteArray("予約 ch=8 表示\r\n.dot line\r\nガード パソコン\r\n～−\r\nesc?$B0!\tend\r\n"));
    // The envelope records the MAIL and RCPT addresses and whether the session was authenticated.
    QVERIFY(mails[0].Envelope.find("from tv@example.jp\n") != std::string::npos);
    QVERIFY(mails[0].Envelope.find("to rd@example.jp\n") != std::string::npos);
    QVERIFY(mails[0].Envelope.find(auth == 1 ? "auth yes" : "auth no") != std::string::npos);
    QVERIFY(mails[0].Raw.find("Subject: RD reservation\r\n") != std::string::npos);
}

QTEST_GUILESS_MAIN(TestSmtp)
#include "test_smtp.moc"
