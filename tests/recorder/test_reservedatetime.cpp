// Reservation date-times: repeat modes and their weekday rows, captions,
// the nested record, expansion into occurrences and the covering test.
#include <QtTest>

#include <cstdio>
#include <string>

#include "helpers/SectionText.h"
#include "recorder/DataRdRecReserveDateTime.h"
#include "support/Errors.h"
#include "support/StringListEx.h"

namespace {

using testhelpers::Qb;

// The weekday flags Sunday..Saturday as "0"/"1" characters.
QByteArray Flags(const TDataRdRecReserveDateTimeEx& v)
{
    // Weekdays is read at indexes 1 to 7, so character 0 of the result is Sunday and character 4
    // is Thursday; a row that flags only Thursday gives "0000100".
    QByteArray out;
    for (int d = 1; d <= 7; ++d) out += v.Weekdays[static_cast<size_t>(d)] ? '1' : '0';
    return out;
}

// Formats only down to the minute, so comparisons made through this helper ignore seconds; tests
// that care about seconds check the Second field directly.
QByteArray Text(const TDateTimeCtrl& v)
{
    char text[64];
    // A default or zero value prints as "0000-00-00 00:00", which the zero-date record row
    // expects.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", v.Year, v.Month, v.Day, v.Hour, v.Minute);
    return QByteArray(text);
}

// Occurrences as "start/stop;..." .
QByteArray Occurrences(const TDataRdRecReserveDateTime& dt)
{
    // An empty Items list yields an empty QByteArray, which is what the rows expecting no
    // occurrences compare against.
    QByteArray out;
    for (int i = 0; i < dt.Items.Count(); ++i) {
        if (i) out += ';';
        out += Text(dt.Items.GetItem(i)->Start) + "/" + Text(dt.Items.GetItem(i)->Stop);
    }
    return out;
}

// Seconds are always zero here, so every point built by At lies on a whole minute.
TDateTimeCtrl At(int y, int mo, int d, int h, int mi) { return TDateTimeCtrl(y, mo, d, h, mi, 0); }

}  // namespace

class TestReserveDateTime : public QObject {
    Q_OBJECT
private slots:
    void setModeRows_data();
    void setModeRows();
    void setModeRefusesCodesOutsideTheTable();
    void oneTimeModeOnAValueThatIsNoDate();
    void captions_data();
    void captions();
    void recordRoundTripAndDamagedMode_data();
    void recordRoundTripAndDamagedMode();
    void assignCopiesModeOnlyFromItsOwnKind();
    void expand_data();
    void expand();
    void covers_data();
    void covers();
    void assignLeavesOccurrencesAlone();
};

// 1 January 2004 is a Thursday.
void TestReserveDateTime::setModeRows_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("flags");   // Sunday .. Saturday
    QTest::newRow("0 own date (Thursday)") << 0 << QByteArray("0000100");
    QTest::newRow("1 Sunday") << 1 << QByteArray("1000000");
    QTest::newRow("2 Monday") << 2 << QByteArray("0100000");
    QTest::newRow("3 Tuesday") << 3 << QByteArray("0010000");
    QTest::newRow("4 Wednesday") << 4 << QByteArray("0001000");
    QTest::newRow("5 Thursday") << 5 << QByteArray("0000100");
    QTest::newRow("6 Friday") << 6 << QByteArray("0000010");
    QTest::newRow("7 Saturday") << 7 << QByteArray("0000001");
    QTest::newRow("8 every day") << 8 << QByteArray("1111111");
    QTest::newRow("9 Mon-Thu") << 9 << QByteArray("0111100");
    QTest::newRow("10 Mon-Fri") << 10 << QByteArray("0111110");
    QTest::newRow("11 Mon-Sat") << 11 << QByteArray("0111111");
}

void TestReserveDateTime::setModeRows()
{
    QFETCH(int, code);
    QFETCH(QByteArray, flags);
    // The value is a Thursday, so code 0 must flag Thursday from the value's own date, and code 5
    // gives the same row by table.
    TDataRdRecReserveDateTimeEx v(2004, 1, 1, 20, 0);
    v.SetMode(8);   // every flag set first: SetMode must replace the row
    v.SetMode(code);
    QCOMPARE(int(v.Mode), code);
    QCOMPARE(Flags(v), flags);
    // flags[4] is Thursday's character, so HasWeekday on 1 January must be true exactly when the
    // row flags Thursday; for example, code 9 gives "0111100", which makes it true, and code 10
    // gives "0111110", which also makes it true.
    QVERIFY(v.HasWeekday(At(2004, 1, 1, 0, 0)) == (flags[4] == '1'));
}

void TestReserveDateTime::setModeRefusesCodesOutsideTheTable()
{
    TDataRdRecReserveDateTimeEx v(2004, 1, 1, 20, 0);
    v.SetMode(3);
    // Codes 12 and -1 fall just outside 0..11; both must throw ERangeError before touching Mode or
    // the weekday row.
    QVERIFY_THROWS_EXCEPTION(ERangeError, v.SetMode(12));
    QVERIFY_THROWS_EXCEPTION(ERangeError, v.SetMode(-1));
    // The earlier mode 3 and its Tuesday-only row must survive the failed calls.
    QCOMPARE(int(v.Mode), 3);
    QCOMPARE(Flags(v), QByteArray("0010000"));
}

void TestReserveDateTime::oneTimeModeOnAValueThatIsNoDate()
{
    // A default-constructed value has no real date, so mode 0 has no weekday to take from it.
    TDataRdRecReserveDateTimeEx zero;
    zero.SetMode(8);
    zero.SetMode(0);   // no weekday to flag: nothing raised, nothing flagged
    QCOMPARE(int(zero.Mode), 0);
    QCOMPARE(Flags(zero), QByteArray("0000000"));
    // A one-time mode on a value with no date gives an empty caption whatever the format is.
    QCOMPARE(Qb(zero.GetModeCaption("mm/dd")), QByteArray());

    // 30 February is not a real date, so, as with the zero value, mode 0 flags nothing and the
    // value does not even match its own weekday.
    TDataRdRecReserveDateTimeEx feb30(2003, 2, 30, 10, 0);
    feb30.SetMode(0);
    QCOMPARE(Flags(feb30), QByteArray("0000000"));
    QVERIFY(!feb30.HasWeekday(feb30));
}

void TestReserveDateTime::captions_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("caption");
    // Only code 0 renders the value's own date through the format string, seconds included; the
    // other codes give fixed captions that do not depend on the format.
    QTest::newRow("0 date") << 0 << Qb("01月01日(木) 20:05:09");
    QTest::newRow("1") << 1 << Qb("毎週日曜日");
    QTest::newRow("4") << 4 << Qb("毎週水曜日");
    QTest::newRow("7") << 7 << Qb("毎週土曜日");
    QTest::newRow("8") << 8 << Qb("毎日");
    QTest::newRow("9") << 9 << Qb("月～木曜日");
    QTest::newRow("10") << 10 << Qb("月～金曜日");
    QTest::newRow("11") << 11 << Qb("月～土曜日");
}

void TestReserveDateTime::captions()
{
    QFETCH(int, code);
    QFETCH(QByteArray, caption);
    // A nonzero second (9) is given so that the "ss" part of the format is actually exercised in
    // the code 0 row.
    TDataRdRecReserveDateTimeEx v(2004, 1, 1, 20, 5, 9);
    v.SetMode(code);
    QCOMPARE(Qb(v.GetModeCaption("mm月dd日(aaa) hh:nn:ss")), caption);
}

void TestReserveDateTime::recordRoundTripAndDamagedMode_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("flags");
    QTest::addColumn<QByteArray>("date");
    QTest::newRow("one time, Thursday") << QByteArray("Mode=0,Yer=2004,Mon=1,Day=1,Hou=20,Min=0") << 0
                                        << QByteArray("0000100") << QByteArray("2004-01-01 20:00");
    QTest::newRow("Mon-Fri") << QByteArray("Mode=10,Yer=2003,Mon=5,Day=12,Hou=23,Min=30") << 10
                             << QByteArray("0111110") << QByteArray("2003-05-12 23:30");
    // Mode values above 11 or below 0 are not rejected on load: they read as mode 0, and the
    // weekday row then comes from the record's own date.
    QTest::newRow("Mode 12 reads as 0") << QByteArray("Mode=12,Yer=2004,Mon=1,Day=1,Hou=20,Min=0") << 0
                                        << QByteArray("0000100") << QByteArray("2004-01-01 20:00");
    QTest::newRow("Mode 99 reads as 0") << QByteArray("Mode=99,Yer=2004,Mon=1,Day=1,Hou=20,Min=0") << 0
                                        << QByteArray("0000100") << QByteArray("2004-01-01 20:00");
    QTest::newRow("negative Mode") << QByteArray("Mode=-3,Yer=2004,Mon=1,Day=1,Hou=20,Min=0") << 0
                                   << QByteArray("0000100") << QByteArray("2004-01-01 20:00");
    QTest::newRow("zero date") << QByteArray("Mode=0,Yer=0,Mon=0,Day=0,Hou=0,Min=0") << 0
                               << QByteArray("0000000") << QByteArray("0000-00-00 00:00");
}

void TestReserveDateTime::recordRoundTripAndDamagedMode()
{
    QFETCH(QByteArray, record);
    QFETCH(int, mode);
    QFETCH(QByteArray, flags);
    QFETCH(QByteArray, date);
    TStringListEx r;
    r.SplitText(record.toStdString());
    TDataRdRecReserveDateTimeEx v;
    // LoadFromRecord must report success even when the stored Mode is out of range.
    QVERIFY(v.LoadFromRecord(r));
    QCOMPARE(int(v.Mode), mode);
    QCOMPARE(Flags(v), flags);
    QCOMPARE(Text(v), date);

    TStringListEx saved;
    v.SaveToRecord(saved);
    // The saved text must be the input with only the Mode field rewritten to the normalised value,
    // so the fields keep the order Mode,Yer,Mon,Day,Hou,Min; for example, "Mode=99,Yer=2004,..."
    // saves as "Mode=0,Yer=2004,...".
    QCOMPARE(Qb(saved.JoinText()), QByteArray("Mode=") + QByteArray::number(mode) + record.mid(record.indexOf(',')));
    TDataRdRecReserveDateTimeEx back;
    // Loading the saved record again must reproduce the same mode, row and date, so the
    // normalisation is stable.
    back.LoadFromRecord(saved);
    QCOMPARE(int(back.Mode), mode);
    QCOMPARE(Flags(back), flags);
    QCOMPARE(Text(back), date);
}

void TestReserveDateTime::assignCopiesModeOnlyFromItsOwnKind()
{
    TDataRdRecReserveDateTimeEx src(2004, 1, 1, 20, 0);
    src.SetMode(10);
    TDataRdRecReserveDateTimeEx dst(1999, 9, 9, 9, 9);
    dst.SetMode(1);
    // Assigning from another value of the same type copies the mode and weekday row as well as the
    // date, replacing dst's Sunday row.
    dst.Assign(src);
    QCOMPARE(int(dst.Mode), 10);
    QCOMPARE(Flags(dst), QByteArray("0111110"));
    QCOMPARE(Text(dst), QByteArray("2004-01-01 20:00"));

    // Assigning a plain TDateTimeCtrl replaces the date and time, seconds included, but keeps mode
    // 10 and its row; the row is not recomputed from the new date.
    dst.Assign(TDateTimeCtrl(2005, 6, 7, 8, 9, 10));
    QCOMPARE(int(dst.Mode), 10);
    QCOMPARE(Flags(dst), QByteArray("0111110"));
    QCOMPARE(Text(dst), QByteArray("2005-06-07 08:09"));
    QCOMPARE(dst.Second, 10);
}

// Monday 5 January 2004, 10:00 to Monday 12 January 10:00.
void TestReserveDateTime::expand_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("startDate");   // yyyy-mm-dd of the reservation
    QTest::addColumn<int>("startHm");
    QTest::addColumn<int>("stopHm");
    QTest::addColumn<QByteArray>("occurrences");
    // With a stop time earlier in the day than the start, each stop falls on the next day, so
    // Monday to Friday gives five occurrences from the 5th to the 9th.
    QTest::newRow("Mon-Fri over midnight")
        << 10 << QByteArray("2004-01-05") << 2330 << 30
        << QByteArray("2004-01-05 23:30/2004-01-06 00:30;2004-01-06 23:30/2004-01-07 00:30;"
                      "2004-01-07 23:30/2004-01-08 00:30;2004-01-08 23:30/2004-01-09 00:30;"
                      "2004-01-09 23:30/2004-01-10 00:30");
    // A Wednesday repeat that began before the window still occurs in it. The 20:05 stop is
    // earlier than 20:10, so it rolls to Thursday the 8th.
    QTest::newRow("stop minute before start minute")
        << 4 << QByteArray("2003-12-31") << 2010 << 2005
        << QByteArray("2004-01-07 20:10/2004-01-08 20:05");
    // The window is taken by whole days, 5 to 11 January: the 09:00 on the 5th counts even though
    // the window opens at 10:00. No occurrence falls on the 12th, so there are seven in all.
    QTest::newRow("every day, first day before the window's hour")
        << 8 << QByteArray("2004-01-05") << 900 << 930
        << QByteArray("2004-01-05 09:00/2004-01-05 09:30;2004-01-06 09:00/2004-01-06 09:30;"
                      "2004-01-07 09:00/2004-01-07 09:30;2004-01-08 09:00/2004-01-08 09:30;"
                      "2004-01-09 09:00/2004-01-09 09:30;2004-01-10 09:00/2004-01-10 09:30;"
                      "2004-01-11 09:00/2004-01-11 09:30");
    QTest::newRow("one time, inside the window")
        << 0 << QByteArray("2004-01-08") << 2100 << 2200 << QByteArray("2004-01-08 21:00/2004-01-08 22:00");
    // A one-time reservation is never shifted by whole weeks into the window, whether it lies ten
    // days after it or a week before it.
    QTest::newRow("one time, ten days on: nothing this week")
        << 0 << QByteArray("2004-01-15") << 2100 << 2200 << QByteArray();
    QTest::newRow("one time, a week before: not repeated")
        << 0 << QByteArray("2003-12-29") << 2100 << 2200 << QByteArray();
    // The 12th is outside the window's days, even at 09:00, which is before the window's closing
    // time of 10:00.
    QTest::newRow("one time on the window's last day")
        << 0 << QByteArray("2004-01-12") << 900 << 930 << QByteArray();
}

void TestReserveDateTime::expand()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, startDate);
    QFETCH(int, startHm);
    QFETCH(int, stopHm);
    QFETCH(QByteArray, occurrences);
    const int y = startDate.mid(0, 4).toInt(), mo = startDate.mid(5, 2).toInt(), d = startDate.mid(8, 2).toInt();
    TDataRdRecReserveDateTime dt;
    // Times are written as hhmm and split by /100 and %100, so 2330 gives 23:30.
    dt.DateTimeStart = TDataRdRecReserveDateTimeEx(y, mo, d, startHm / 100, startHm % 100);
    dt.DateTimeStart.SetMode(mode);
    dt.DateTimeStop = TDataRdRecReserveDateTimeEx(y, mo, d, stopHm / 100, stopHm % 100);
    dt.Items.Add();   // a stale occurrence must go
    // The window runs from Monday 5 January 10:00 to Monday 12 January 10:00.
    dt.Expand(At(2004, 1, 5, 10, 0), At(2004, 1, 12, 10, 0));
    QCOMPARE(Occurrences(dt), occurrences);
    for (int i = 0; i < dt.Items.Count(); ++i) {
        // Every generated occurrence must sit on a whole minute, whatever the stored seconds are.
        QCOMPARE(dt.Items.GetItem(i)->Start.Second, 0);
        QCOMPARE(dt.Items.GetItem(i)->Stop.Second, 0);
    }
}

void TestReserveDateTime::covers_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("covered");
    QTest::newRow("ends inside") << 1900 << 2030 << true;
    QTest::newRow("starts at the start") << 2000 << 2200 << true;
    QTest::newRow("starts inside") << 2030 << 2200 << true;
    QTest::newRow("lies inside") << 2015 << 2045 << true;
    QTest::newRow("same span") << 2000 << 2100 << true;
    QTest::newRow("occurrence inside a longer programme") << 1900 << 2200 << true;
    QTest::newRow("starts at the stop") << 2100 << 2200 << false;
    QTest::newRow("ends at the start") << 1900 << 2000 << false;
    QTest::newRow("wholly before") << 1800 << 1900 << false;
    QTest::newRow("wholly after") << 2130 << 2200 << false;
}

void TestReserveDateTime::covers()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, covered);
    TDataRdRecReserveDateTimeItem occurrence;
    occurrence.Start = TDataRdRecReserveDateTimeEx(2004, 1, 5, 20, 0);
    occurrence.Stop = TDataRdRecReserveDateTimeEx(2004, 1, 5, 21, 0);
    // Overlap is strict at both ends: the span must start before the 21:00 stop and end after the
    // 20:00 start. So 19:00–20:30 is covered, but 19:00–20:00 and 21:00–22:00 only touch the
    // occurrence and are not.
    QCOMPARE(occurrence.Covers(At(2004, 1, 5, from / 100, from % 100), At(2004, 1, 5, to / 100, to % 100)),
             covered);
}

void TestReserveDateTime::assignLeavesOccurrencesAlone()
{
    TDataRdRecReserveDateTime src;
    src.DateTimeStart = TDataRdRecReserveDateTimeEx(2004, 1, 5, 20, 0);
    src.DateTimeStart.SetMode(8);
    src.DateTimeStop = TDataRdRecReserveDateTimeEx(2004, 1, 5, 21, 0);
    // The window runs from 00:00 on the 5th to 00:00 on the 12th, which gives one daily 20:00
    // occurrence on each of seven days.
    src.Expand(At(2004, 1, 5, 0, 0), At(2004, 1, 12, 0, 0));
    QCOMPARE(src.Items.Count(), 7);

    TDataRdRecReserveDateTime dst;
    // Assign copies the start and stop, including the start's mode, but not the expanded Items, so
    // dst must call Expand itself.
    dst.Assign(src);
    QCOMPARE(dst.Items.Count(), 0);
    QCOMPARE(int(dst.DateTimeStart.Mode), 8);
    QCOMPARE(Text(dst.DateTimeStop), QByteArray("2004-01-05 21:00"));
}

// Runs the slots without creating a Qt application object, which these tests do not need.
QTEST_APPLESS_MAIN(TestReserveDateTime)
#include "test_reservedatetime.moc"
