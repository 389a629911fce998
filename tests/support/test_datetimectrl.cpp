// The calendar date-time value: stepping, comparison, serial conversions,
// persistence as a nested record, formatting.
#include <QtTest>

#include <cmath>
#include <string>

#include "platform/Barrier.h"
#include "platform/Clock.h"
#include "support/DateTimeCtrl.h"
#include "support/Errors.h"
#include "support/StringListEx.h"

namespace {

// "2003-02-28 23:59:07" (time and seconds optional, fields may be
// negative: "2004-05--1") into a value.
TDateTimeCtrl Parse(const QString& text)
{
    // Time and seconds are optional groups; a group that did not match captures an empty string,
    // whose toInt() is 0, so "2004-05-01" yields 00:00:00. Every field accepts a leading minus, so
    // rows can build out-of-range values on purpose.
    static const QRegularExpression re(QStringLiteral(
        "^(-?\\d+)-(-?\\d+)-(-?\\d+)(?: (-?\\d+):(-?\\d+)(?::(-?\\d+))?)?$"));
    const QRegularExpressionMatch m = re.match(text);
    // qFatal ends the whole test run, so a mistyped date literal cannot quietly turn into a zero
    // value and pass.
    if (!m.hasMatch())
        qFatal("bad test date %s", qPrintable(text));
    TDateTimeCtrl v;
    v.Year = m.captured(1).toInt();
    v.Month = m.captured(2).toInt();
    v.Day = m.captured(3).toInt();
    v.Hour = m.captured(4).toInt();
    v.Minute = m.captured(5).toInt();
    v.Second = m.captured(6).toInt();
    return v;
}

// Renders all six fields, so a failing comparison shows the whole value; %04d keeps the sign, so
// year -1 prints as "-001".
QString Show(const TDateTimeCtrl& v)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", v.Year, v.Month, v.Day, v.Hour,
                             v.Minute, v.Second);
}

// Maps a data-row name to the matching stepping method; QFAIL here records the failure and returns
// from this helper only.
void Step(TDateTimeCtrl& v, const QString& op, int count)
{
    if (op == QLatin1String("IncDay")) v.IncDay(count);
    else if (op == QLatin1String("DecDay")) v.DecDay(count);
    else if (op == QLatin1String("IncHour")) v.IncHour(count);
    else if (op == QLatin1String("DecHour")) v.DecHour(count);
    else if (op == QLatin1String("IncMinute")) v.IncMinute(count);
    else if (op == QLatin1String("DecMinute")) v.DecMinute(count);
    else QFAIL("unknown step");
}

// Builds the array from the string's length, so embedded NULs and multi-byte text survive the
// comparison byte for byte.
QByteArray Qb(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

class TestDateTimeCtrl : public QObject {
    Q_OBJECT
private slots:
    void newValueIsZero();
    void stepping_data();
    void stepping();
    void stepMinutesMatchesStepDays();
    void serialValues_data();
    void serialValues();
    void serialAgreesWithStepping();
    void everySecondOfADayRoundTrips();
    void setDateKeepsTime();
    void conversionErrors_data();
    void conversionErrors();
    void badSerials_data();
    void badSerials();
    void dayOfWeek_data();
    void dayOfWeek();
    void compare_data();
    void compare();
    void assignCopiesAllFields();
    void nestedRecordForm();
    void loadKeepsSecondAndMissingFields();
    void nowFromPlatformClock();
    void format_data();
    void format();
    void formatRejectsUnrealDate();
    void errorsStayInsideBarrier();
};

void TestDateTimeCtrl::newValueIsZero()
{
    // A default-built value has every field zero, which is not a valid date; the "new value" row
    // of conversionErrors relies on that.
    const TDateTimeCtrlRd v;
    QCOMPARE(Show(v), QStringLiteral("0000-00-00 00:00:00"));
}

void TestDateTimeCtrl::stepping_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    QTest::newRow("end of Feb, common year") << "2003-02-28 10:00" << "IncDay" << 1 << "2003-03-01 10:00:00";
    QTest::newRow("end of Feb, leap year") << "2004-02-28 10:00" << "IncDay" << 1 << "2004-02-29 10:00:00";
    QTest::newRow("29 Feb leaves") << "2004-02-29 10:00" << "IncDay" << 1 << "2004-03-01 10:00:00";
    QTest::newRow("2000 is leap") << "2000-02-28 00:00" << "IncDay" << 1 << "2000-02-29 00:00:00";
    QTest::newRow("1900 is not leap") << "1900-02-28 00:00" << "IncDay" << 1 << "1900-03-01 00:00:00";
    QTest::newRow("2100 is not leap") << "2100-02-28 00:00" << "IncDay" << 1 << "2100-03-01 00:00:00";
    QTest::newRow("30-day month") << "2004-04-30 00:00" << "IncDay" << 1 << "2004-05-01 00:00:00";
    QTest::newRow("year end") << "2003-12-31 00:00" << "IncDay" << 1 << "2004-01-01 00:00:00";
    QTest::newRow("leap year in days") << "2004-01-01 00:00" << "IncDay" << 366 << "2005-01-01 00:00:00";
    QTest::newRow("common year in days") << "2003-01-01 00:00" << "IncDay" << 365 << "2004-01-01 00:00:00";
    QTest::newRow("back into leap Feb") << "2004-03-01 00:00" << "DecDay" << 1 << "2004-02-29 00:00:00";
    QTest::newRow("back into common Feb") << "2003-03-01 00:00" << "DecDay" << 1 << "2003-02-28 00:00:00";
    QTest::newRow("back over year") << "2004-01-01 00:00" << "DecDay" << 1 << "2003-12-31 00:00:00";
    QTest::newRow("back into 30-day month") << "2004-05-01 00:00" << "DecDay" << 1 << "2004-04-30 00:00:00";
    QTest::newRow("back a leap year") << "2005-01-01 00:00" << "DecDay" << 366 << "2004-01-01 00:00:00";
    QTest::newRow("minute over new year") << "2003-12-31 23:59" << "IncMinute" << 1 << "2004-01-01 00:00:00";
    QTest::newRow("minute back over new year") << "2004-01-01 00:00" << "DecMinute" << 1 << "2003-12-31 23:59:00";
    QTest::newRow("90 minutes over midnight") << "2004-05-01 23:00" << "IncMinute" << 90 << "2004-05-02 00:30:00";
    QTest::newRow("minute into leap day") << "2004-02-28 23:59" << "IncMinute" << 1 << "2004-02-29 00:00:00";
    QTest::newRow("hour over midnight") << "2004-02-29 23:30" << "IncHour" << 1 << "2004-03-01 00:30:00";
    QTest::newRow("hour back over midnight") << "2004-03-01 00:30" << "DecHour" << 1 << "2004-02-29 23:30:00";
    QTest::newRow("two days of hours") << "2003-12-30 06:15" << "IncHour" << 48 << "2004-01-01 06:15:00";
    QTest::newRow("seconds stay") << "2003-12-31 23:59:42" << "IncMinute" << 1 << "2004-01-01 00:00:42";
    // Zero and negative counts of every operation must leave the value untouched. The start is a
    // leap day one second before midnight, where any real step would show.
    for (const char* op : {"IncDay", "DecDay", "IncHour", "DecHour", "IncMinute", "DecMinute"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 0").arg(QLatin1String(op))))
            << "2004-02-29 23:59:59" << op << 0 << "2004-02-29 23:59:59";
        QTest::newRow(qPrintable(QStringLiteral("%1 -3").arg(QLatin1String(op))))
            << "2004-02-29 23:59:59" << op << -3 << "2004-02-29 23:59:59";
    }
    // Out-of-range fields still follow the single-step rules.
    QTest::newRow("hour 24 counts up") << "2004-05-01 24:00" << "IncHour" << 1 << "2004-05-01 25:00:00";
    // A step that reaches a limit carries, but the rows show that hour 24 plus one becomes 25 with
    // no day change, and minute 60 becomes 61. A day already past the month's length, such as day
    // 35 of April, rolls into the next month.
    QTest::newRow("day 35 of April") << "2004-04-35 00:00" << "IncDay" << 1 << "2004-05-01 00:00:00";
    // The expected value shows day 31 of month 13 carrying into January 2005.
    QTest::newRow("month 13") << "2004-13-31 00:00" << "IncDay" << 1 << "2005-01-01 00:00:00";
    // Day 0 stepping back lands on the last day of the previous month, which is 29 because 2004 is
    // leap.
    QTest::newRow("day 0 back") << "2004-03-00 00:00" << "DecDay" << 1 << "2004-02-29 00:00:00";
    QTest::newRow("minute 60 counts up") << "2004-05-01 10:60" << "IncMinute" << 1 << "2004-05-01 10:61:00";
    // One minute back from the all-zero value borrows through every field: minute 59, hour 23, day
    // 31, month 12, year -1, shown as "-001".
    QTest::newRow("all zero back") << "0000-00-00 00:00" << "DecMinute" << 1 << "-001-12-31 23:59:00";
}

void TestDateTimeCtrl::stepping()
{
    QFETCH(QString, start);
    QFETCH(QString, op);
    QFETCH(int, count);
    QFETCH(QString, expected);
    TDateTimeCtrl v = Parse(start);
    Step(v, op, count);
    QCOMPARE(Show(v), expected);
}

void TestDateTimeCtrl::stepMinutesMatchesStepDays()
{
    // A leap year's worth of single minute steps lands where day steps do,
    // and stepping back undoes it.
    TDateTimeCtrl byMinute = Parse(QStringLiteral("2003-12-31 23:59:30"));
    TDateTimeCtrl byDay = byMinute;
    // 366 * 24 * 60 = 527040 minutes. Because 2004 is leap, both paths reach 2004-12-31 23:59:30,
    // and the seconds ride along unchanged.
    byMinute.IncMinute(366 * 24 * 60);
    byDay.IncDay(366);
    QCOMPARE(Show(byMinute), Show(byDay));
    // 366 * 24 = 8784 hours back undoes the walk exactly.
    byMinute.DecHour(366 * 24);
    QCOMPARE(Show(byMinute), QStringLiteral("2003-12-31 23:59:30"));
}

void TestDateTimeCtrl::serialValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("serial");
    // Serials count days from 1899-12-30, with the time of day as the fraction: 1900-01-01 is 2
    // days later, and 18:00 adds 0.75.
    QTest::newRow("epoch") << "1899-12-30 00:00" << 0.0;
    QTest::newRow("noon of epoch") << "1899-12-30 12:00" << 0.5;
    QTest::newRow("1 Jan 1900") << "1900-01-01 00:00" << 2.0;
    QTest::newRow("1 Jan 2000") << "2000-01-01 00:00" << 36526.0;
    QTest::newRow("1 Jan 2004 18:00") << "2004-01-01 18:00" << 37987.75;
    // Before the epoch the fraction moves away from zero: 1899-12-29 is day -1, and 06:00 adds
    // 0.25 in magnitude, giving -1.25 rather than -0.75.
    QTest::newRow("before epoch") << "1899-12-29 06:00" << -1.25;
    // -693593 and 2958465 are the serials of the first and last dates the conversions accept;
    // badSerials uses values just beyond them.
    QTest::newRow("first day") << "0001-01-01 00:00" << -693593.0;
    QTest::newRow("last day") << "9999-12-31 00:00" << 2958465.0;
}

void TestDateTimeCtrl::serialValues()
{
    QFETCH(QString, value);
    QFETCH(double, serial);
    TDateTimeCtrl v = Parse(value);
    QCOMPARE(v.GetDateTimeSec(), serial);
    QCOMPARE(v.GetDateTime(), serial);
    // The date part drops the fraction toward zero: -1.25 gives -1 through ceil, and 37987.75
    // gives 37987 through floor.
    QCOMPARE(v.GetDate(), serial < 0 ? std::ceil(serial) : std::floor(serial));
    TDateTimeCtrl back;
    // Decoding the serial must restore every field, so each row checks the conversion in both
    // directions.
    back.SetDateTime(serial);
    QCOMPARE(Show(back), Show(v));
}

void TestDateTimeCtrl::serialAgreesWithStepping()
{
    // Walk day by day over four centuries (two non-leap century years and
    // one leap one): each step is one serial day and decodes back.
    TDateTimeCtrl cursor = Parse(QStringLiteral("1799-12-30 00:00"));
    // Starting just before 1800 makes the first steps cross into that century year.
    double serial = cursor.GetDate();
    // 400 * 366 = 146400 steps exceed the 146097 days of a full 400-year Gregorian cycle, so the
    // walk passes 2000 and ends in 2200.
    for (int i = 0; i < 400 * 366; ++i) {
        cursor.IncDay(1);
        const double next = cursor.GetDate();
        // Whole-day serials are exact in a double, so a strict inequality catches any skipped or
        // repeated day.
        if (next != serial + 1)
            QFAIL(qPrintable(QStringLiteral("serial jumps at ") + Show(cursor)));
        serial = next;
        TDateTimeCtrl decoded;
        // SetDate on a fresh value sets only the date and leaves the time at 00:00:00, matching
        // the cursor, so Compare must return 0.
        decoded.SetDate(serial);
        if (decoded.Compare(cursor) != 0)
            QFAIL(qPrintable(QStringLiteral("decodes wrong at ") + Show(cursor)));
    }
    QCOMPARE(cursor.Year, 2200);
}

void TestDateTimeCtrl::everySecondOfADayRoundTrips()
{
    // The days are a leap day, the day before the epoch (negative serials) and the epoch day
    // itself (serial 0 plus a fraction).
    for (const char* day : {"2004-02-29", "1899-12-29", "1899-12-30"}) {
        TDateTimeCtrl v = Parse(QLatin1String(day));
        // For example, s = 3725 gives 01:02:05. Each of the 86400 seconds must survive an encode
        // and decode, which catches rounding of fractions as small as 1/86400.
        for (int s = 0; s < 86400; ++s) {
            v.Hour = s / 3600;
            v.Minute = s / 60 % 60;
            v.Second = s % 60;
            TDateTimeCtrl back;
            back.SetDateTime(v.GetDateTimeSec());
            if (back.Compare(v) != 0)
                QFAIL(qPrintable(Show(v) + QStringLiteral(" came back as ") + Show(back)));
        }
    }
    // Milliseconds are dropped, not rounded into the next second.
    TDateTimeCtrl v;
    // 23:59:59.999 would cross into the next day if milliseconds were rounded.
    v.SetDateTime(EncodeSerialDateTime(2004, 5, 1, 23, 59, 59, 999));
    QCOMPARE(Show(v), QStringLiteral("2004-05-01 23:59:59"));
}

void TestDateTimeCtrl::setDateKeepsTime()
{
    TDateTimeCtrl v = Parse(QStringLiteral("2004-05-01 21:45:12"));
    // 37987.75 is 2004-01-01 18:00, but SetDate takes only the whole-day part and keeps 21:45:12.
    v.SetDate(37987.75);
    QCOMPARE(Show(v), QStringLiteral("2004-01-01 21:45:12"));
}

void TestDateTimeCtrl::conversionErrors_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("range");     // a range error rather than a conversion error
    QTest::addColumn<bool>("dateOnly");  // GetDate fails as well
    // The rows before "hour 24" have an impossible date, so GetDate fails too. Hour 24 and minute
    // 60 break only the time.
    QTest::newRow("new value") << "0000-00-00 00:00" << false << true;
    QTest::newRow("month 0") << "2004-00-10 00:00" << false << true;
    QTest::newRow("month 13") << "2004-13-10 00:00" << false << true;
    QTest::newRow("30 Feb") << "2004-02-30 00:00" << false << true;
    QTest::newRow("29 Feb 1900") << "1900-02-29 00:00" << false << true;
    QTest::newRow("29 Feb 2003") << "2003-02-29 00:00" << false << true;
    QTest::newRow("31 Apr") << "2004-04-31 00:00" << false << true;
    QTest::newRow("year 10000") << "10000-01-01 00:00" << false << true;
    QTest::newRow("hour 24") << "2004-05-01 24:00" << false << false;
    QTest::newRow("minute 60") << "2004-05-01 10:60" << false << false;
    // A negative field, or a month above 65535, raises ERangeError instead of EConvertError, as
    // the range column marks.
    QTest::newRow("negative day") << "2004-05--1 00:00" << true << true;
    QTest::newRow("month above 65535") << "2004-65536-01 00:00" << true << true;
    QTest::newRow("negative hour") << "2004-05-01 -1:00" << true << false;
}

void TestDateTimeCtrl::conversionErrors()
{
    QFETCH(QString, value);
    QFETCH(bool, range);
    QFETCH(bool, dateOnly);
    const TDateTimeCtrl v = Parse(value);
    const QString before = Show(v);
    if (range) {
        QVERIFY_THROWS_EXCEPTION(ERangeError, v.GetDateTimeSec());
        QVERIFY_THROWS_EXCEPTION(ERangeError, v.GetDateTime());
    } else {
        QVERIFY_THROWS_EXCEPTION(EConvertError, v.GetDateTimeSec());
        QVERIFY_THROWS_EXCEPTION(EConvertError, v.GetDateTime());
    }
    if (dateOnly) {
        // GetDate and GetDayOfWeek are checked only as std::runtime_error, so the rows do not fix
        // which of the two error types they raise.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, v.GetDate());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, v.GetDayOfWeek());
    } else {
        // With only the time broken, the date part still converts: "2004-05-01 24:00" gives the
        // same GetDate as "2004-05-01".
        QCOMPARE(v.GetDate(), Parse(value.section(QLatin1Char(' '), 0, 0)).GetDate());
    }
    // A failed conversion must not alter any field.
    QCOMPARE(Show(v), before);
}

void TestDateTimeCtrl::badSerials_data()
{
    QTest::addColumn<double>("serial");
    QTest::newRow("NaN") << std::nan("");
    QTest::newRow("infinity") << HUGE_VAL;
    // One day past the last accepted serial, 2958465.
    QTest::newRow("after year 9999") << 2958466.0;
    // One and a half days before the first accepted serial, -693593.
    QTest::newRow("before year 1") << -693594.5;
}

void TestDateTimeCtrl::badSerials()
{
    QFETCH(double, serial);
    TDateTimeCtrl v = Parse(QStringLiteral("2004-05-01 10:20:30"));
    QVERIFY_THROWS_EXCEPTION(EConvertError, v.SetDateTime(serial));
    QVERIFY_THROWS_EXCEPTION(EConvertError, v.SetDate(serial));
    // Both setters must throw before writing, so the value keeps its original fields.
    QCOMPARE(Show(v), QStringLiteral("2004-05-01 10:20:30"));
}

void TestDateTimeCtrl::dayOfWeek_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("weekday");
    // Weekdays run from 1 for Sunday to 7 for Saturday; the epoch, serial 0, is a Saturday.
    QTest::newRow("1 Jan 2004 Thursday") << "2004-01-01" << 5;
    QTest::newRow("epoch Saturday") << "1899-12-30" << 7;
    QTest::newRow("1 Jan 2000 Saturday") << "2000-01-01" << 7;
    QTest::newRow("16 May 2004 Sunday") << "2004-05-16" << 1;
    QTest::newRow("1 Jan 1 Monday") << "0001-01-01" << 2;
    QTest::newRow("1 Mar 1600 Wednesday") << "1600-03-01" << 4;
    QTest::newRow("31 Dec 9999 Friday") << "9999-12-31" << 6;
}

void TestDateTimeCtrl::dayOfWeek()
{
    QFETCH(QString, date);
    QFETCH(int, weekday);
    QCOMPARE(Parse(date).GetDayOfWeek(), weekday);
}

void TestDateTimeCtrl::compare_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("result");
    QTest::newRow("equal") << "2004-05-01 10:20:30" << "2004-05-01 10:20:30" << 0;
    QTest::newRow("later second") << "2004-05-01 10:20:31" << "2004-05-01 10:20:30" << 1;
    QTest::newRow("earlier second") << "2004-05-01 10:20:30" << "2004-05-01 10:20:31" << -1;
    QTest::newRow("year decides") << "2005-01-01 00:00:00" << "2004-12-31 23:59:59" << 1;
    QTest::newRow("month before day") << "2004-04-30 00:00" << "2004-05-01 00:00" << -1;
    QTest::newRow("hour before minute") << "2004-05-01 11:00" << "2004-05-01 10:59" << 1;
    // Fields compare as signed numbers, so hour -1 sorts before hour 0.
    QTest::newRow("signed fields") << "2004-05-01 -1:00" << "2004-05-01 00:00" << -1;
}

void TestDateTimeCtrl::compare()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, result);
    QCOMPARE(Parse(a).Compare(Parse(b)), result);
    // Swapping the arguments must negate the result.
    QCOMPARE(Parse(b).Compare(Parse(a)), -result);
}

void TestDateTimeCtrl::assignCopiesAllFields()
{
    // Seconds are included because Assign must copy all six fields.
    const TDateTimeCtrlRd source(2004, 5, 1, 23, 30, 17);
    TDateTimeCtrl target;
    TDateTimeCtrl& base = target;
    base.Assign(source);
    QCOMPARE(Show(target), QStringLiteral("2004-05-01 23:30:17"));
}

void TestDateTimeCtrl::nestedRecordForm()
{
    TStringListEx owner;
    owner.Add("Title=a");
    const TDateTimeCtrl start(2003, 5, 1, 23, 30, 45);
    // The nested record goes into a single owner entry. Its inner separators appear as "&c" in the
    // owner's joined line, and the second (45) is not saved.
    QVERIFY(start.SaveToList("DateTimeStart", owner));
    QCOMPARE(Qb(owner.JoinText()),
             QByteArray("Title=a,DateTimeStart=Yer=2003&cMon=5&cDay=1&cHou=23&cMin=30"));

    // Saving again replaces the value.
    const TDateTimeCtrl later(2004, 12, 31, 0, 5, 0);
    later.SaveToList("DateTimeStart", owner);
    // Saving under an existing key replaces that entry instead of appending, so the count stays 2.
    QCOMPARE(owner.Count(), 2);
    QCOMPARE(Qb(owner.JoinText()),
             QByteArray("Title=a,DateTimeStart=Yer=2004&cMon=12&cDay=31&cHou=0&cMin=5"));

    // Through the owner's joined line and back.
    TStringListEx reread;
    reread.SplitText(owner.JoinText());
    TDateTimeCtrlRd loaded;
    // The key matches regardless of case: "datetimestart" finds "DateTimeStart".
    QVERIFY(loaded.LoadFromList("datetimestart", reread));
    // The second was never saved and a fresh value starts at zero, so it reads back as 00.
    QCOMPARE(Show(loaded), QStringLiteral("2004-12-31 00:05:00"));
}

void TestDateTimeCtrl::loadKeepsSecondAndMissingFields()
{
    TDateTimeCtrl v(2001, 2, 3, 4, 5, 6);
    TStringListEx owner;
    owner.Add("Other=1");
    // An absent key is not an error: LoadFromList returns true and leaves every field as it was.
    QVERIFY(v.LoadFromList("DateTimeStart", owner));
    QCOMPARE(Show(v), QStringLiteral("2001-02-03 04:05:06"));

    // A damaged or missing field keeps the current value; the second is
    // never read.
    // (A line as the owner's reader leaves it: unescaped once.)
    owner.Add("DateTimeStart=Yer=abc,Mon=7,Hou=,Min=99999999999");
    // Yer=abc is not a number and Min overflows int, so both are ignored, as are the empty Hou and
    // the absent Day. Only Mon=7 is applied, giving 2001-07-03 04:05:06.
    QVERIFY(v.LoadFromList("DateTimeStart", owner));
    QCOMPARE(Show(v), QStringLiteral("2001-07-03 04:05:06"));
}

void TestDateTimeCtrl::nowFromPlatformClock()
{
    platform::TLocalTime t;
    t.Year = 2004;
    t.Month = 2;
    t.Day = 29;
    t.Hour = 23;
    t.Minute = 59;
    t.Second = 58;
    t.Millisecond = 750;
    // The 540-minute offset must have no effect: SetNow takes the local fields as they are.
    t.UtcOffsetMinutes = 540;
    platform::SetNowForTest(t);
    TDateTimeCtrl v;
    // SetNow keeps whole seconds and drops the 750 ms, while NowSerial keeps them in its fraction.
    v.SetNow();
    const double serial = NowSerial();
    // The fake clock is cleared before the checks because a failing QCOMPARE returns at once and
    // would leave it set for later tests.
    platform::ClearNowForTest();
    QCOMPARE(Show(v), QStringLiteral("2004-02-29 23:59:58"));
    QCOMPARE(serial, EncodeSerialDateTime(2004, 2, 29, 23, 59, 58, 750));
}

void TestDateTimeCtrl::format_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("expected");
    // "aaa" prints the short weekday name; 2004-05-17 is a Monday.
    QTest::newRow("reservation date") << "2004-05-17 09:05:07" << QByteArray("yyyy/mm/dd(aaa)")
                                      << QByteArray("2004/05/17(月)");
    // The trail byte of 年 is 'N' and of 日 0xFA: kanji must not be read as
    // format letters.
    QTest::newRow("kanji between fields") << "2004-05-17 09:05:07" << QByteArray("yyyy年m月d日 h:nn:ss")
                                          << QByteArray("2004年5月17日 9:05:07");
    // "mm" right after an hour field means minutes; elsewhere it means the month.
    QTest::newRow("m after h is minutes") << "2004-05-17 09:05:07" << QByteArray("hh:mm")
                                          << QByteArray("09:05");
    QTest::newRow("two-digit year") << "2004-05-17 09:05:07" << QByteArray("yy.mm.dd")
                                    << QByteArray("04.05.17");
    // Text in double or single quotes is copied without its quotes and is not read as format
    // letters.
    QTest::newRow("quoted text") << "2004-05-17 09:05:07" << QByteArray("\"yyyy\" yyyy 'dd'")
                                 << QByteArray("yyyy 2004 dd");
    QTest::newRow("long weekday") << "2004-05-22 00:00" << QByteArray("aaaa dddd ddd")
                                  << QByteArray("土曜日 土曜日 土");
    // Format letters are matched regardless of case.
    QTest::newRow("upper-case letters") << "2004-05-17 09:05:07" << QByteArray("YYYY/MM/DD HH:NN")
                                        << QByteArray("2004/05/17 09:05");
    const char* names[7] = {"日", "月", "火", "水", "木", "金", "土"};
    // 2004-05-16 is a Sunday, so days 16 to 22 give weekdays 1 to 7, in the order of the names.
    for (int i = 0; i < 7; ++i)
        QTest::newRow(qPrintable(QStringLiteral("weekday %1").arg(i + 1)))
            << QStringLiteral("2004-05-%1").arg(16 + i) << QByteArray("aaa") << QByteArray(names[i]);
}

void TestDateTimeCtrl::format()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, expected);
    // The format and the result are byte strings, and Qb lets them be compared byte for byte.
    QCOMPARE(Qb(FormatDateTime(format.toStdString(), Parse(value))), expected);
}

void TestDateTimeCtrl::formatRejectsUnrealDate()
{
    // 29 February 2003 does not exist, so formatting throws before producing any output.
    QVERIFY_THROWS_EXCEPTION(EConvertError, FormatDateTime("yyyy", TDateTimeCtrl(2003, 2, 29)));
    QCOMPARE(WeekdayNameJa(1), std::string("日"));
    QCOMPARE(WeekdayNameJa(7), std::string("土"));
    // Numbers outside 1 to 7 give an empty name instead of an error.
    QCOMPARE(WeekdayNameJa(0), std::string());
    QCOMPARE(WeekdayNameJa(8), std::string());
}

void TestDateTimeCtrl::errorsStayInsideBarrier()
{
    std::string reported;
    platform::SetExceptionReporter([&](const std::string& m) { reported = m; });
    // A default value has no valid date, so GetDateTime throws; RunGuarded catches the exception
    // and returns false.
    const bool ok = platform::RunGuarded([] { TDateTimeCtrl().GetDateTime(); });
    // The reporter is reset before the checks so that a failing check cannot leave the capturing
    // lambda, which refers to a local, installed.
    platform::SetExceptionReporter({});
    QVERIFY(!ok);
    // The reported text wraps the exception's own message, "not a valid date: 0/0/0", in a fixed
    // sentence.
    QCOMPARE(Qb(reported), Qb("予期しないエラーが起きたため、実行中の操作を中止しました（not a valid date: 0/0/0）。"));
}

QTEST_APPLESS_MAIN(TestDateTimeCtrl)
#include "test_datetimectrl.moc"
