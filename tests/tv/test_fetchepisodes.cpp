// Episode post-processing of the sheet fetchers: split episode numbers,
// totals from the comment, per-episode comments and shared-out durations.
#include <QtTest>

#include "tv/DataTvScheduleItem.h"
#include "tv/GetTvStanderd.h"

#include "FetchTestKit.h"

using fetchtest::Stamp;

namespace {

// Fills only the fields the episode code reads or copies. The date is fixed at 2004/12/14, the
// station at 101 and the genre at 9, so tests can check these pass through unchanged. A stop hour
// earlier than the start is not moved to the next day, so a caller that crosses midnight sets Stop
// itself.
void MakeProgramme(TDataTvScheduleItem& p, const std::string& title, const std::string& comment, int h1, int m1,
                   int h2, int m2)
{
    p.Title = title;
    p.Comment = comment;
    p.Start = TDateTimeCtrlRd(2004, 12, 14, h1, m1);
    p.Stop = TDateTimeCtrlRd(2004, 12, 14, h2, m2);
    p.ChTvEx = 101;
    p.Genre = 9;
}

}  // namespace

// Runs episode post-processing on a bare TGetTvStanderd, with no site and no network; each slot
// hands in one programme and inspects the batch it expands to.
class TestFetchEpisodes : public QObject {
    Q_OBJECT

private slots:
    // One hour titled with two numbers should become two half-hour items, since 60 minutes / 2 =
    // 30. Each item keeps its own "#n" comment line plus every untagged line. Both take TalkMax 26
    // from the 【全26話】 marker.
    void twoEpisodesShareTheHourWithTheirOwnCommentLines()
    {
        TGetTvStanderd base;
        TDataTvScheduleItem p;
        MakeProgramme(p, "アニメ#1,2", "#1 Foo\r\n#2 Bar\r\n(【全26話】)", 19, 0, 20, 0);
        TDataTvScheduleItems batch;
        base.ExpandProgram(p, batch);
        QCOMPARE(batch.Count(), 2);
        const TDataTvScheduleItem* a = batch.GetItem(0);
        const TDataTvScheduleItem* b = batch.GetItem(1);
        QCOMPARE(a->Title, std::string("アニメ"));
        QCOMPARE(b->Title, std::string("アニメ"));
        QCOMPARE(a->TalkNo, 1);
        QCOMPARE(b->TalkNo, 2);
        // The first-episode flag goes only to the item numbered 1, not to every item of the batch.
        QVERIFY(a->Status.GetStatus(tsTalkFirst).Flag);
        QVERIFY(!b->Status.GetStatus(tsTalkFirst).Flag);
        QCOMPARE(Stamp(a->Start), QString("2004/12/14 19:00"));
        QCOMPARE(Stamp(a->Stop), QString("2004/12/14 19:30"));
        QCOMPARE(Stamp(b->Start), QString("2004/12/14 19:30"));
        QCOMPARE(Stamp(b->Stop), QString("2004/12/14 20:00"));
        // Episode 1 drops the "#2 Bar" line, while the untagged total line is copied into both
        // comments.
        QCOMPARE(a->Comment, std::string("#1 Foo\r\n(【全26話】)"));
        QCOMPARE(b->Comment, std::string("#2 Bar\r\n(【全26話】)"));
        QCOMPARE(a->TalkMax, 26);
        QCOMPARE(b->TalkMax, 26);
        // The programme handed in is left as it was.
        QCOMPARE(p.Title, std::string("アニメ#1,2"));
        QCOMPARE(p.TalkNo, 0);
    }

    // Each row gives the programme length in minutes, a title with two or three numbers in either
    // the "#a,b" or the "(a)(b)(c)" form, and the HH:MM ranges expected. For example, 60 / 3 = 20
    // gives 20:00-20:20-20:40-21:00.
    void episodesFollowEachOtherByTheSharedLength_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("120 minutes, 2 episodes")
            << 120 << "Drama#1,2" << QStringList{"20:00-21:00", "21:00-22:00"};
        QTest::newRow("60 minutes, 3 episodes")
            << 60 << "Drama(4)(5)(6)" << QStringList{"20:00-20:20", "20:20-20:40", "20:40-21:00"};
        // 90 / 2 = 45 minutes each, so the first episode ends at 00:15 on the next day and the
        // second runs to 01:00.
        QTest::newRow("across midnight")
            << 90 << "Drama#7,8" << QStringList{"23:30-00:15", "00:15-01:00"};
    }
    void episodesFollowEachOtherByTheSharedLength()
    {
        QFETCH(int, minutes);
        QFETCH(QString, title);
        QFETCH(QStringList, expected);
        TGetTvStanderd base;
        TDataTvScheduleItem p;
        // The start time is keyed on the row: only the 90-minute row starts at 23:30, and the
        // others start at 20:00.
        int h1 = minutes == 90 ? 23 : 20, m1 = minutes == 90 ? 30 : 0;
        MakeProgramme(p, title.toStdString(), "", h1, m1, 0, 0);
        // The 0:00 stop given to MakeProgramme is overwritten with start plus the length, which is
        // the only way the midnight row gets a later stop.
        p.Stop.Assign(p.Start);
        p.Stop.IncMinute(minutes);
        TDataTvScheduleItems batch;
        base.ExpandProgram(p, batch);
        QCOMPARE(batch.Count(), expected.size());
        for (int i = 0; i < batch.Count(); ++i) {
            const TDataTvScheduleItem* c = batch.GetItem(i);
            // mid(11) drops the 11 characters of "yyyy/MM/dd " from a stamp such as "2004/12/14
            // 19:00", leaving "19:00".
            QCOMPARE(Stamp(c->Start).mid(11) + "-" + Stamp(c->Stop).mid(11), expected[i]);
            // Each share must have a positive length, including the share that crosses midnight.
            QVERIFY(c->Start.Compare(c->Stop) < 0);
        }
        // Episodes one after the other never overlap: the store keeps all.
        TDataTvSchedule store;
        store.Items.AddItems(batch);
        QCOMPARE(store.Items.Count(), expected.size());
    }

    // A single number, here after a full-width ＃, yields one item. The number is stripped from the
    // title, the comment is untouched and the stop stays at 21:54, because there is nothing to
    // share. A title with no number passes through with TalkNo 0 and its other fields copied.
    void oneOrNoEpisodeNumberGivesOneProgramme()
    {
        TGetTvStanderd base;
        TDataTvScheduleItem p;
        MakeProgramme(p, "ドラマ＃3", "line one\r\nline two", 21, 0, 21, 54);
        TDataTvScheduleItems batch;
        base.ExpandProgram(p, batch);
        QCOMPARE(batch.Count(), 1);
        QCOMPARE(batch.GetItem(0)->Title, std::string("ドラマ"));
        QCOMPARE(batch.GetItem(0)->TalkNo, 3);
        QCOMPARE(batch.GetItem(0)->Comment, p.Comment);
        QCOMPARE(Stamp(batch.GetItem(0)->Stop), QString("2004/12/14 21:54"));

        TDataTvScheduleItem plain;
        MakeProgramme(plain, "ニュース", "", 6, 0, 7, 0);
        TDataTvScheduleItems one;
        base.ExpandProgram(plain, one);
        QCOMPARE(one.Count(), 1);
        QCOMPARE(one.GetItem(0)->Title, std::string("ニュース"));
        QCOMPARE(one.GetItem(0)->TalkNo, 0);
        QCOMPARE(one.GetItem(0)->ChTvEx, 101);
    }

    // Columns: the comment, the TalkNo set on the item, whether CheckTalkMax reports a total, the
    // TalkMax expected, and whether the last-episode flag is set. The flag follows TalkNo ==
    // total: 3 of 3 is last, 3 of 13 is not.
    void totalIsTakenOnlyFromOneToFourDigits_data()
    {
        QTest::addColumn<QByteArray>("comment");
        QTest::addColumn<int>("talkNo");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("last");
        QTest::newRow("last episode") << QByteArray("あらすじ【全3話】") << 3 << true << 3 << true;
        QTest::newRow("not the last") << QByteArray("【全13話】") << 3 << true << 13 << false;
        QTest::newRow("full-width digits") << QByteArray("【全１２話】") << 12 << true << 12 << true;
        QTest::newRow("slash form first") << QByteArray("再放送／全5話") << 5 << true << 5 << true;
        QTest::newRow("no digits") << QByteArray("【全話】") << 0 << false << 0 << false;
        // Five digits exceed the one-to-four limit, so nothing is taken and TalkMax stays 0.
        QTest::newRow("five digits") << QByteArray("【全12345話】") << 0 << false << 0 << false;
        QTest::newRow("words between") << QByteArray("【全部で十話】") << 0 << false << 0 << false;
        // An episode number like 第3話 is not a total, even when TalkNo is 3.
        QTest::newRow("no marker") << QByteArray("第3話") << 3 << false << 0 << false;
    }
    void totalIsTakenOnlyFromOneToFourDigits()
    {
        QFETCH(QByteArray, comment);
        QFETCH(int, talkNo);
        QFETCH(bool, taken);
        QFETCH(int, total);
        QFETCH(bool, last);
        TGetTvStanderd base;
        TDataTvScheduleItem p;
        MakeProgramme(p, "Show", comment.toStdString(), 9, 0, 9, 30);
        TDataTvScheduleItems batch;
        // SplitEpisodes alone, without the rest of ExpandProgram, turns the numberless "Show" into
        // one item. That item's TalkNo is then set by hand for CheckTalkMax to compare against the
        // total.
        base.SplitEpisodes(p, batch);
        batch.GetItem(0)->TalkNo = talkNo;
        QCOMPARE(base.CheckTalkMax(p, batch), taken);
        QCOMPARE(batch.GetItem(0)->TalkMax, total);
        QCOMPARE(batch.GetItem(0)->Status.GetStatus(tsTalkLast).Flag, last);
    }

    // Episode 2 has no "#2" line, so the untagged line after "#1 First" is taken as its line and
    // given a "#2 " prefix. Only "rest" is shared: episode 1 gets "#1 First\r\nrest", and episode
    // 2 gets "#2 second story\r\nrest".
    void anEpisodeWithoutItsTagTakesTheNextLine()
    {
        TGetTvStanderd base;
        TDataTvScheduleItem p;
        MakeProgramme(p, "Show#1,2", "#1 First\r\nsecond story\r\nrest", 10, 0, 11, 0);
        TDataTvScheduleItems batch;
        base.ExpandProgram(p, batch);
        QCOMPARE(batch.Count(), 2);
        QCOMPARE(batch.GetItem(0)->Comment, std::string("#1 First\r\nrest"));
        QCOMPARE(batch.GetItem(1)->Comment, std::string("#2 second story\r\nrest"));
    }
};

QTEST_MAIN(TestFetchEpisodes)
#include "test_fetchepisodes.moc"
