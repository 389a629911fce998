// What the reservation editor's rows show and how their buttons move a
// reservation, without widgets: fixed lists, the date and time texts, the
// date, week and time steps, and the comment's line ends.
#include <QtTest>

#include <string>

#include "app/AppTestKit.h"
#include "recorder/DataRdRecReserveDateTime.h"
#include "ui/RdRecRowText.h"

namespace {

// Looks up the code's line with RdFixedLineOf; a negative line means the list does not offer the
// code, so it comes back as "(none)" and is never used as an index.
std::string Caption(const TRdFixedLines& lines, int code)
{
    const int i = RdFixedLineOf(lines, code);
    return i < 0 ? std::string("(none)") : lines[static_cast<size_t>(i)].Caption;
}

// Builds a reservation start at the given minute and sets its repeat mode; dateAndTimeTexts passes
// 6 to show that a start with that mode has no date text.
TDataRdRecReserveDateTimeEx Start(int y, int mo, int d, int h, int mi, int mode = 0)
{
    TDataRdRecReserveDateTimeEx start(y, mo, d, h, mi);
    start.SetMode(mode);
    return start;
}

// Writes year to minute as "yyyy-mm-dd hh:nn", the same form the steps and weekly rows give their
// expected values in, so both sides of a failed compare read alike.
std::string Stamp(const TDateTimeCtrl& v)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d", v.Year, v.Month, v.Day, v.Hour, v.Minute).toStdString();
}

}  // namespace

class TestRdRecRows : public QObject {
    Q_OBJECT

private slots:
    // Releases the clock that weekly holds, after each test function, so a held day does not carry
    // over into the next one.
    void cleanup() { apptest::ReleaseClock(); }

    void fixedLists_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("caption");
        QTest::addColumn<int>("position");
        // list: 0 rates, 1 repeat modes, 2 media, 3 audio line
        QTest::newRow("MN1.0") << 0 << 3 << QByteArray("MN1.0") << 4;
        QTest::newRow("MN1.4") << 0 << 4 << QByteArray("MN1.4") << 5;
        QTest::newRow("MN9.2") << 0 << 41 << QByteArray("MN9.2") << 42;
        QTest::newRow("A1") << 0 << 42 << QByteArray("A1") << 2;
        QTest::newRow("A2") << 0 << 43 << QByteArray("A2") << 3;
        // Code 2 is not in the rate list, so the caption is "(none)" and the position is -1.
        QTest::newRow("Just not offered") << 0 << 2 << QByteArray("(none)") << -1;
        QTest::newRow("mon-sat") << 1 << 11 << QByteArray("月～土曜") << 10;
        QTest::newRow("mon-fri") << 1 << 10 << QByteArray("月～金曜") << 9;
        QTest::newRow("every day") << 1 << 8 << QByteArray("毎　　日") << 11;
        QTest::newRow("wednesday") << 1 << 4 << QByteArray("毎週水曜") << 4;
        QTest::newRow("both sides") << 2 << 2 << QByteArray("AB両面") << 2;
        QTest::newRow("main and sub") << 3 << 3 << QByteArray("主＋副") << 3;
    }
    void fixedLists()
    {
        QFETCH(int, list);
        QFETCH(int, code);
        QFETCH(QByteArray, caption);
        QFETCH(int, position);
        // The order here is the "list" column's numbering, 0 to 3.
        const TRdFixedLines* lists[] = {&RdRateLines(), &RdRepeatLines(), &RdMediaLines(), &RdAudioLineLines()};
        const TRdFixedLines& lines = *lists[list];
        QCOMPARE(Caption(lines, code), caption.toStdString());
        QCOMPARE(RdFixedLineOf(lines, code), position);
    }

    void rateListIsTheOfferedRates()
    {
        const TRdFixedLines& rates = RdRateLines();
        QCOMPARE(int(rates.size()), 4 + 39);
        QCOMPARE(rates[0].Caption, std::string("SP"));
        QCOMPARE(rates[1].Caption, std::string("LP"));
        QCOMPARE(rates[6].Caption, std::string("MN2.0"));
        QCOMPARE(rates[6].Code, 5);
        for (int code : {2, 44, 45}) QCOMPARE(RdFixedLineOf(rates, code), -1);   // Just, DL, SAVE
    }

    void dateAndTimeTexts()
    {
        // The same start with mode 6 gives an empty text.
        QCOMPARE(RdStartDateText(Start(2008, 2, 29, 21, 5)), std::string("2008年02月29日(金)"));
        QCOMPARE(RdStartDateText(Start(2008, 2, 29, 21, 5, 6)), std::string());
        // A start that is not a real date shows nothing instead of failing.
        TDataRdRecReserveDateTimeEx broken(2008, 2, 30, 21, 5);
        QCOMPARE(RdStartDateText(broken), std::string());
        TDataRdRecReserveDateTimeEx zero;
        QCOMPARE(RdStartDateText(zero), std::string());
        // Both hour and minute are padded to two digits: 7 and 5 give "07:05".
        QCOMPARE(RdTimeText(TDateTimeCtrl(2008, 1, 1, 7, 5)), std::string("07:05"));
    }

    void steps_data()
    {
        QTest::addColumn<QString>("from");
        // Buttons below 8 go to RdStepTime with the whole start and stop; 8 and 9 go to
        // RdStepStartDate on the start alone, forward only for 9.
        QTest::addColumn<int>("button");   // 0..7 time tags; 8 "←", 9 "→"
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stop");
        // from: start and stop "yyyy-mm-dd hh:nn"
        QTest::newRow("start >> over midnight") << "2008-03-01 23:55|2008-03-02 00:30" << 3
                                                << "2008-03-02 00:05" << "2008-03-02 00:30";
        // Button 4 takes a minute off the stop: 00:00 on the 2nd becomes 23:59 on the 1st.
        QTest::newRow("stop < before midnight") << "2008-03-01 23:00|2008-03-02 00:00" << 4
                                                << "2008-03-01 23:00" << "2008-03-01 23:59";
        // Button 1 takes ten minutes off the start: 10:05 becomes 09:55, across the hour.
        QTest::newRow("start << back an hour") << "2008-03-01 10:05|2008-03-01 11:00" << 1
                                               << "2008-03-01 09:55" << "2008-03-01 11:00";
        // Button 7 adds ten minutes to the stop: 10:55 becomes 11:05.
        QTest::newRow("stop >> into the hour") << "2008-03-01 10:00|2008-03-01 10:55" << 7
                                               << "2008-03-01 10:00" << "2008-03-01 11:05";
        // Button 2 adds one minute to the start.
        QTest::newRow("start > one minute") << "2008-03-01 10:00|2008-03-01 11:00" << 2
                                            << "2008-03-01 10:01" << "2008-03-01 11:00";
        // Button 9 moves the start date one day on, from 2008-12-31 to 2009-01-01; the stop is
        // left as it was.
        QTest::newRow("new year") << "2008-12-31 21:00|2008-12-31 22:00" << 9
                                  << "2009-01-01 21:00" << "2008-12-31 22:00";
        // Button 8 moves the start one day back, from 2008-03-01 to the leap day 2008-02-29.
        QTest::newRow("leap day") << "2008-03-01 21:00|2008-03-01 22:00" << 8
                                  << "2008-02-29 21:00" << "2008-03-01 22:00";
    }
    void steps()
    {
        QFETCH(QString, from);
        QFETCH(int, button);
        QFETCH(QString, start);
        QFETCH(QString, stop);
        // Splitting on '-', ' ' and ':' yields year, month, day, hour and minute, in that order.
        auto parse = [](const QString& t) {
            const QStringList p = t.split(QRegularExpression("[- :]"));
            return TDateTimeCtrl(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt(), p[4].toInt());
        };
        const QStringList sides = from.split('|');
        TDataRdRecReserveDateTime dt;
        dt.DateTimeStart.Assign(parse(sides[0]));
        dt.DateTimeStart.SetMode(0);
        dt.DateTimeStop.Assign(parse(sides[1]));
        if (button < 8)
            RdStepTime(dt, button);
        else
            RdStepStartDate(dt.DateTimeStart, button == 9);
        QCOMPARE(Stamp(dt.DateTimeStart), start.toStdString());
        QCOMPARE(Stamp(dt.DateTimeStop), stop.toStdString());
    }

    void dateStepKeepsTheWeekdayFlag()
    {
        // Weekday flag 4 is set for this Wednesday start; stepping one day on must move the flag
        // to 5 and clear 4.
        TDataRdRecReserveDateTimeEx start = Start(2008, 3, 5, 21, 0);   // a Wednesday
        RdStepStartDate(start, true);
        QVERIFY(start.Weekdays[5]);   // Thursday
        QVERIFY(!start.Weekdays[4]);
    }

    void weekly_data()
    {
        QTest::addColumn<QString>("today");    // yyyy-mm-dd, the clock
        QTest::addColumn<QString>("start");    // yyyy-mm-dd hh:nn
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("newStart");
        QTest::addColumn<int>("newMode");
        // Mode 0 on a Wednesday becomes mode 4, the weekly Wednesday code, with the date
        // unchanged.
        QTest::newRow("wednesday to weekly") << "2008-03-03" << "2008-03-05 21:30" << 0 << "2008-03-05 21:30" << 4;
        // Held today is Friday the 7th, so a weekly Wednesday becomes the one date of the next
        // Wednesday, the 12th.
        QTest::newRow("weekly to the next wednesday")
            << "2008-03-07" << "2008-03-05 21:30" << 4 << "2008-03-12 21:30" << 0;
        // When today is itself the weekday, the single date is today, not a week later.
        QTest::newRow("weekly to today, a wednesday")
            << "2008-03-12" << "2008-02-20 21:30" << 4 << "2008-03-12 21:30" << 0;
        // Mode 2 is the Monday code here: from Wednesday 2008-12-31 the next Monday is 2009-01-05.
        QTest::newRow("weekly over the year's end")
            << "2008-12-31" << "2008-06-01 06:00" << 2 << "2009-01-05 06:00" << 0;
        QTest::newRow("mon-fri stays") << "2008-03-07" << "2008-03-05 21:30" << 10 << "2008-03-05 21:30" << 10;
        QTest::newRow("every day stays") << "2008-03-07" << "2008-03-05 21:30" << 8 << "2008-03-05 21:30" << 8;
        // A start of February 30 has no weekday, so neither its date nor its mode changes.
        QTest::newRow("no real date stays") << "2008-03-07" << "2008-02-30 21:30" << 0 << "2008-02-30 21:30" << 0;
    }
    void weekly()
    {
        QFETCH(QString, today);
        QFETCH(QString, start);
        QFETCH(int, mode);
        QFETCH(QString, newStart);
        QFETCH(int, newMode);
        const QStringList t = today.split('-');
        // The clock is held at noon of the row's day, and SetNow below reads that held time as
        // "now".
        apptest::HoldClock(t[0].toInt(), t[1].toInt(), t[2].toInt(), 12, 0);
        const QStringList s = start.split(QRegularExpression("[- :]"));
        TDataRdRecReserveDateTimeEx value(s[0].toInt(), s[1].toInt(), s[2].toInt(), s[3].toInt(), s[4].toInt());
        value.Mode = static_cast<TRdRepeatMode>(mode);
        TDateTimeCtrl now;
        now.SetNow();
        RdToggleWeekly(value, now);
        QCOMPARE(Stamp(value), newStart.toStdString());
        QCOMPARE(int(value.Mode), newMode);
        // Only when a repeat became one date: that date flags its own weekday and its date text
        // starts with the row's year.
        if (newMode == 0 && mode != 0) {
            // The one date flags its own weekday.
            QVERIFY(value.Weekdays[static_cast<size_t>(value.GetDayOfWeek())]);
            QCOMPARE(RdStartDateText(value).substr(0, 4), newStart.left(4).toStdString());
        }
        // Any repeat mode left after the toggle shows no date text.
        if (newMode != 0) QCOMPARE(RdStartDateText(value), std::string());
    }

    void commentLineEnds()
    {
        // The editor's bare LF is stored as CRLF.
        QCOMPARE(RdCommentFromEditor("一行目\n二行目"), std::string("一行目\r\n二行目"));
        // An existing CRLF is not doubled, and a trailing LF is converted too.
        QCOMPARE(RdCommentFromEditor("a\r\nb\n"), std::string("a\r\nb\r\n"));
        QCOMPARE(RdCommentForEditor("一行目\r\n二行目"), std::string("一行目\n二行目"));
        // A stored CRLF text survives the trip to the editor and back unchanged.
        QCOMPARE(RdCommentFromEditor(RdCommentForEditor("x\r\ny\r\n")), std::string("x\r\ny\r\n"));
    }

    void optionLines()
    {
        TDataRdRecReserveInfo info;
        // Each option gets a name, a value and a mode; the first and third share value "1".
        apptest::AddChannelOption(info, "NHK", "1", 1);
        apptest::AddChannelOption(info, "BS1", "101", 6);
        apptest::AddChannelOption(info, "NHK-2", "1", 1);
        const TRdOptionLines all = RdOptionLines(info.Channel.Items);
        QCOMPARE(int(all.size()), 3);
        QCOMPARE(all[1].Mode, 6);
        QCOMPARE(RdFirstLineOfValue(all, "1"), 0);
        QCOMPARE(RdLastLineOfValue(all, "1"), 2);
        QCOMPARE(RdLastLineOfValue(all, "9"), -1);
        const TRdOptionLines bs = RdOptionLinesOfMode(info.Channel.Items, 6);
        QCOMPARE(int(bs.size()), 1);
        QCOMPARE(bs[0].NameList, std::string("BS1"));
        info.Channel.Items.Clear();
        QCOMPARE(bs[0].Value, std::string("101"));   // a copy, not the freed option

        // Genres: the last line whose value is the number; a value that is no
        // number matches nothing and stores 0.
        TDataRdRecReserveGenreItems genres;
        // The genre lines are 0 "3", 1 "x", 2 "03" and 3 "7".
        for (const char* v : {"3", "x", "03", "7"}) genres.Add()->Value = v;
        const TRdOptionLines g = RdOptionLines(genres);
        QCOMPARE(RdGenreLineOf(g, 3), 2);
        QCOMPARE(RdGenreLineOf(g, -1), 1);
        QCOMPARE(RdGenreLineOf(g, 5), -1);
        QCOMPARE(RdGenreOfLine(g[1]), 0);
        QCOMPARE(RdGenreOfLine(g[3]), 7);
    }
};

// Runs the test object without a GUI application, as the rows need no widgets.
QTEST_GUILESS_MAIN(TestRdRecRows)
#include "test_rdrecrows.moc"
