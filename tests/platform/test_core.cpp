// Event dispatch, the exception barrier, timers in real and manual time, and the clock.
#include "platform/Barrier.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/Dispatch.h"
#include "platform/Timer.h"

#include <QDateTime>
#include <QThread>
#include <QtTest>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Reports arrive as CP932 bytes. Converting them to UTF-16 lets them be compared with the Japanese
// literals.
QString Text(const std::string& sjis) { return QString::fromStdU16String(Utf16FromCp932(sjis)); }

}  // namespace

class TestCore : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Each test starts in real time with no reporter installed, whatever the previous test
        // left set.
        SetManualTime(false);
        SetExceptionReporter(nullptr);
    }

    void postedMessagesRunLaterInOrder()
    {
        TMessageTarget target;
        std::vector<int> seen;
        for (int i = 0; i < 5; ++i)
            target.Post([&seen, i] { seen.push_back(i); });
        QVERIFY(seen.empty());   // never from inside Post
        QVERIFY(ProcessEventsUntil([&] { return seen.size() == 5; }, 20000));
        // Messages run in Post order, 0 through 4.
        QCOMPARE(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    }

    void messagesForADestroyedTargetAreDropped()
    {
        int ran = 0;
        auto a = std::make_unique<TMessageTarget>();
        TMessageTarget b;
        a->Post([&] { ++ran; });
        b.Post([&] { ran += 10; });
        // A message that destroys another target drops that target's later messages.
        auto c = std::make_unique<TMessageTarget>();
        b.Post([&] { c.reset(); });
        c->Post([&] { ran += 100; });
        // a is destroyed before the loop runs, so its +1 is dropped. b's first message adds 10,
        // and its second destroys c, so c's +100 never runs. The total must be exactly 10.
        a.reset();
        QVERIFY(ProcessEventsUntil([&] { return ran >= 10; }, 20000));
        // Draining the rest of the queue makes sure a late message from a or c would still show up
        // in ran.
        ProcessPendingEvents();
        QCOMPARE(ran, 10);
    }

    void barrierReportsAndTheLoopGoesOn()
    {
        std::vector<std::string> reports;
        SetExceptionReporter([&](const std::string& m) { reports.push_back(m); });
        TMessageTarget target;
        bool after = false;
        target.Post([] { throw std::runtime_error("boom"); });
        target.Post([] { throw 42; });
        target.Post([&] { after = true; });
        // Both throwing messages are reported, and the third message still runs afterwards.
        QVERIFY(ProcessEventsUntil([&] { return after; }, 20000));
        QCOMPARE(reports.size(), std::size_t(2));
        QCOMPARE(Text(reports[0]), QString::fromUtf16(u"予期しないエラーが起きたため、実行中の操作を中止しました（boom）。"));
        QCOMPARE(Text(reports[1]),
                 QString::fromUtf16(u"予期しないエラーが起きたため、実行中の操作を中止しました（原因の分からない例外）。"));
        // RunGuarded returns false when the callable threw and true when it returned normally.
        QVERIFY(!RunGuarded([] { throw std::logic_error("x"); }));
        QVERIFY(RunGuarded([] {}));
    }

    // What the box says of a handler's exception: that the operation was
    // stopped, in Japanese, with the exception's own text in brackets, or a
    // reason in Japanese when the exception gives none.
    void barrierReportText_data()
    {
        QTest::addColumn<int>("thrown");
        QTest::addColumn<QString>("text");
        const QString stopped = QString::fromUtf16(u"予期しないエラーが起きたため、実行中の操作を中止しました");
        QTest::newRow("runtime error") << 0 << stopped + QString::fromUtf16(u"（not a valid date: 2026/2/30）。");
        QTest::newRow("index error") << 1 << stopped + QString::fromUtf16(u"（List index out of bounds (7)）。");
        QTest::newRow("exception without text") << 2 << stopped + QString::fromUtf16(u"（原因の分からない例外）。");
        QTest::newRow("no exception class") << 3 << stopped + QString::fromUtf16(u"（原因の分からない例外）。");
    }
    void barrierReportText()
    {
        QFETCH(int, thrown);
        QFETCH(QString, text);
        std::vector<std::string> reports;
        SetExceptionReporter([&](const std::string& m) { reports.push_back(m); });
        QVERIFY(!RunGuarded([thrown] {
            switch (thrown) {
            case 0: throw std::runtime_error("not a valid date: 2026/2/30");
            case 1: throw std::out_of_range("List index out of bounds (7)");
            // An exception with an empty message gets the same "unknown cause" text as a throw
            // that is not an exception class.
            case 2: throw std::runtime_error("");
            // A string literal is thrown here, which does not derive from std::exception.
            default: throw "text";
            }
        }));
        QCOMPARE(reports.size(), std::size_t(1));
        QCOMPARE(Text(reports[0]), text);
    }

    void realTimerTicksAndStops()
    {
        TTimer timer;
        int ticks = 0;
        timer.SetInterval(5);
        timer.OnTimer = [&] {
            if (++ticks == 3)
                timer.SetEnabled(false);
        };
        timer.SetEnabled(true);
        QVERIFY(ProcessEventsUntil([&] { return ticks >= 3; }, 20000));
        ProcessEventsUntil([] { return false; }, 50);
        QCOMPARE(ticks, 3);
    }

    void timerDestroyedInsideItsHandler()
    {
        auto timer = std::make_unique<TTimer>();
        bool fired = false;
        timer->SetInterval(1);
        timer->OnTimer = [&] {
            fired = true;
            // The handler destroys its own timer. The test requires that this does not crash and
            // that no further tick arrives.
            timer.reset();
        };
        timer->SetEnabled(true);
        QVERIFY(ProcessEventsUntil([&] { return fired; }, 20000));
        ProcessEventsUntil([] { return false; }, 20);
        QVERIFY(!timer);
    }

    void manualTimeFiresInDueOrder()
    {
        SetManualTime(true);
        std::vector<std::string> log;
        TTimer fast, slow;
        fast.SetInterval(100);
        slow.SetInterval(250);
        fast.OnTimer = [&] { log.push_back("f"); };
        slow.OnTimer = [&] { log.push_back("s"); };
        fast.SetEnabled(true);
        slow.SetEnabled(true);
        AdvanceManualTime(99);
        QVERIFY(log.empty());
        // Fast is due at 100, 200, 300, 400 and 500, and slow at 250 and 500. Firing in time order
        // gives f f s f f f s, with fast before slow at 500.
        AdvanceManualTime(401);   // t = 500: both due, the older timer first
        QCOMPARE(log, (std::vector<std::string>{"f", "f", "s", "f", "f", "f", "s"}));
        SetManualTime(false);
    }

    void enablingRestartsTheFullInterval()
    {
        SetManualTime(true);
        int ticks = 0;
        TTimer t;
        t.SetInterval(500);
        t.OnTimer = [&] { ++ticks; };
        t.SetEnabled(true);
        AdvanceManualTime(400);
        // At t = 400 the timer was already enabled, but enabling it again moves the next tick to
        // 900. The 400 ms that follow reach only 800.
        t.SetEnabled(true);   // restart: next tick 500 ms from now
        AdvanceManualTime(400);
        QCOMPARE(ticks, 0);
        AdvanceManualTime(100);
        QCOMPARE(ticks, 1);
        // A handler that stops and restarts its own timer.
        t.OnTimer = [&] {
            ++ticks;
            t.SetEnabled(false);
            t.SetInterval(200);
            t.SetEnabled(true);
        };
        AdvanceManualTime(500);
        QCOMPARE(ticks, 2);
        AdvanceManualTime(200);
        QCOMPARE(ticks, 3);
        // Fire calls the handler directly. Its restart makes the next tick due 200 ms later, so
        // 199 ms are not enough for another.
        t.Fire();
        QCOMPARE(ticks, 4);
        AdvanceManualTime(199);
        QCOMPARE(ticks, 4);
        SetManualTime(false);
    }

    void throwingTimerHandlerKeepsTicking()
    {
        SetManualTime(true);
        int reports = 0;
        SetExceptionReporter([&](const std::string&) { ++reports; });
        TTimer t;
        t.SetInterval(100);
        t.OnTimer = [] { throw std::runtime_error("tick"); };
        t.SetEnabled(true);
        AdvanceManualTime(300);
        // Three ticks throw three times, each is reported, and the timer stays enabled.
        QCOMPARE(reports, 3);
        QVERIFY(t.Enabled());
        SetManualTime(false);
    }

    // A clock set for a test stands still at that time, field for field,
    // while real (monotonic) time runs on; cleared, it is the real local
    // time again, with the machine's UTC offset.
    void clockCanBeSetForTests()
    {
        TLocalTime t;
        t.Year = 2024;
        t.Month = 2;
        t.Day = 29;
        t.Hour = 23;
        t.Minute = 59;
        t.Second = 58;
        t.Millisecond = 7;
        t.UtcOffsetMinutes = 540;
        SetNowForTest(t);
        const long long start = MonotonicMs();
        QThread::msleep(30);
        const TLocalTime n = Now();
        QCOMPARE(QDateTime(QDate(n.Year, n.Month, n.Day), QTime(n.Hour, n.Minute, n.Second, n.Millisecond)),
                 QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7)));
        QCOMPARE(n.UtcOffsetMinutes, 540);
        // Monotonic time keeps running while the set clock stands still at its time.
        QVERIFY(MonotonicMs() - start >= 30);

        ClearNowForTest();
        const TLocalTime real = Now();
        const QDateTime system = QDateTime::currentDateTime();
        const QDateTime read(QDate(real.Year, real.Month, real.Day),
                             QTime(real.Hour, real.Minute, real.Second, real.Millisecond));
        // Once cleared, Now must be within 2 s of the system's local time.
        QVERIFY2(qAbs(read.msecsTo(system)) < 2000, qPrintable(read.toString(Qt::ISODateWithMs)));
        // Qt gives the offset in seconds, and TLocalTime keeps it in minutes.
        QCOMPARE(real.UtcOffsetMinutes, system.offsetFromUtc() / 60);
    }
};

QTEST_GUILESS_MAIN(TestCore)
#include "test_core.moc"
