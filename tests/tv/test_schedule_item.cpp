// The programme record: its record line byte for byte, the round trip,
// genre codes, duration, flags from a listing cell and the drawn marks.
#include "platform/Canvas.h"
#include "support/StringListEx.h"
#include "tv/DataTvChannel.h"
#include "tv/DataTvSchedule.h"
#include "tv/DataTvScheduleItem.h"
#include "tv/TvGenre.h"
#include "tv/TvScheduleStatus.h"

#include <QtTest>

#include <string>

namespace {

// Saves the item into a record list and joins it into the single line that is stored. ReadLine
// reverses this by splitting a line and loading it.
std::string LineOf(const TDataTvScheduleItem& item)
{
    TStringListEx record;
    item.SaveToList(record);
    return record.JoinText();
}

void ReadLine(TDataTvScheduleItem& item, const std::string& line)
{
    TStringListEx record;
    record.SplitText(line);
    item.LoadFromList(record);
}

// Sets every stored field to a value that tests the escaping: a comma and an ampersand in Title,
// CR LF in Comment, negative ChTvEx and ExtensionIndex, a Stop past midnight, and two status
// flags.
void Fill(TDataTvScheduleItem& p)
{
    p.Title = "A,B&C";
    p.Genre = tgDrama;
    p.ChTv = 4;
    p.ChTvEx = -1;
    p.Start = TDateTimeCtrlRd(2004, 5, 1, 23, 30);
    p.Stop = TDateTimeCtrlRd(2004, 5, 2, 0, 15);
    p.Comment = "x\r\ny";
    p.ExtensionIndex = -1;
    p.SubTitle = "s";
    p.TalkNo = 3;
    p.TalkMax = 12;
    p.ReadTvGuide = true;
    p.Status.GetStatus(tsTalkRe).Flag = true;
    p.Status.GetStatus(tsTalkFukikae).Flag = true;
}

// Compares every stored field, GenreName included. The Schedule link is left out, since Assign is
// expected not to copy it.
bool SameFields(const TDataTvScheduleItem& a, const TDataTvScheduleItem& b)
{
    return a.Title == b.Title && a.Genre == b.Genre && a.GenreName == b.GenreName &&
           a.Start.Compare(b.Start) == 0 && a.Stop.Compare(b.Stop) == 0 && a.Comment == b.Comment &&
           a.ExtensionIndex == b.ExtensionIndex && a.SubTitle == b.SubTitle && a.TalkNo == b.TalkNo &&
           a.TalkMax == b.TalkMax && a.Status == b.Status && a.ReadTvGuide == b.ReadTvGuide &&
           a.ChTv == b.ChTv && a.ChTvEx == b.ChTvEx;
}

// The byte-exact line for Fill. The escaping shows in it: "A,B&C" becomes "A&cB&aC" and "x\r\ny"
// becomes "x&dy". The thirteen status keys follow in index order, ending with TalkNoMoney.
const char* const kFullLine =
    "Title=A&cB&aC,GenreStr=Drama,ChTv=4,ChTvEx=-1,"
    "DateTimeStart=Yer=2004&cMon=5&cDay=1&cHou=23&cMin=30,"
    "DateTimeStop=Yer=2004&cMon=5&cDay=2&cHou=0&cMin=15,"
    "Comment=x&dy,ExtensionIndex=-1,SubTitle=s,TalkNo=3,TalkMax=12,ReadTvGuide=1,"
    "Extended=0,TalkFirst=0,TalkLast=0,TalkRe=1,TalkStereo=0,TalkBilingual=0,TalkTajyu=0,"
    "TalkMoji=0,TalkHiVision=0,TalkNews=0,TalkFukikae=1,TalkWeather=0,TalkNoMoney=0";

}  // namespace

class TestScheduleItem : public QObject {
    Q_OBJECT

private slots:
    void recordLineBytes()
    {
        TDataTvScheduleItem p;
        Fill(p);
        QCOMPARE(LineOf(p), std::string(kFullLine));

        // Empty texts are left out; GenreStr is always there.
        TDataTvScheduleItem blank;
        // Title, SubTitle and Comment are absent when empty. A default item's genre saves as
        // Movie.
        QCOMPARE(LineOf(blank),
                 std::string("GenreStr=Movie,ChTv=0,ChTvEx=0,"
                             "DateTimeStart=Yer=0&cMon=0&cDay=0&cHou=0&cMin=0,"
                             "DateTimeStop=Yer=0&cMon=0&cDay=0&cHou=0&cMin=0,"
                             "ExtensionIndex=0,TalkNo=0,TalkMax=0,ReadTvGuide=0,"
                             "Extended=0,TalkFirst=0,TalkLast=0,TalkRe=0,TalkStereo=0,"
                             "TalkBilingual=0,TalkTajyu=0,TalkMoji=0,TalkHiVision=0,TalkNews=0,"
                             "TalkFukikae=0,TalkWeather=0,TalkNoMoney=0"));
    }

    // Title mixes a comma, an ampersand and a text that already looks like an escape, and
    // GenreName, which Fill leaves empty, is set. All of these must come back unchanged.
    void roundTrip()
    {
        TDataTvScheduleItem p;
        Fill(p);
        p.Title = "表示,ソフト&c&&";   // second bytes 0x5C; an escape look-alike
        p.GenreName = "映画・海外";
        // Seconds are dropped on save, so p is set back to 0 before the compare.
        p.Start.Second = 42;         // seconds are not stored
        TDataTvScheduleItem q;
        ReadLine(q, LineOf(p));
        p.Start.Second = 0;
        QVERIFY(SameFields(p, q));
        QCOMPARE(q.Title, std::string("表示,ソフト&c&&"));
        QCOMPARE(q.Comment, std::string("x\r\ny"));
    }

    // A lone LF in the comment must not split the stored line. On load every break comes back as
    // CR LF.
    void commentWithLoneLineFeed()
    {
        TDataTvScheduleItem p;
        Fill(p);
        p.Comment = "one\ntwo\r\nthree";
        const std::string line = LineOf(p);
        QVERIFY(line.find('\n') == std::string::npos);   // the cache line stays one line
        QVERIFY(line.find('\r') == std::string::npos);
        TDataTvScheduleItem q;
        ReadLine(q, line);
        QCOMPARE(q.Comment, std::string("one\r\ntwo\r\nthree"));
        QCOMPARE(q.TalkMax, 12);   // nothing after the comment was cut off
        QVERIFY(q.Status.GetStatus(tsTalkFukikae).Flag);
    }

    // The genre does not follow the keep-current rule. Any line without an exactly spelled known
    // GenreStr, including one with no GenreStr at all, loads as 9, while a default item saves as
    // Movie.
    void loadingKeepsDefaultsAndReadsGenre_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("genre");
        QTest::newRow("missing") << "Title=t" << 9;
        QTest::newRow("lower case") << "GenreStr=movie" << 9;
        QTest::newRow("unknown") << "GenreStr=News" << 9;
        QTest::newRow("movie") << "GenreStr=Movie" << 0;
        QTest::newRow("variety") << "GenreStr=Variety" << 8;
    }

    // TalkNo and Title are preset to show that keys missing from the line leave the current value
    // in place.
    void loadingKeepsDefaultsAndReadsGenre()
    {
        QFETCH(QString, line);
        QFETCH(int, genre);
        TDataTvScheduleItem q;
        q.TalkNo = 7;
        q.Title = "kept";
        ReadLine(q, line.toStdString());
        QCOMPARE(int(q.Genre), genre);
        QCOMPARE(q.TalkNo, 7);   // missing keys keep the current value
        if (!line.startsWith("Title")) QCOMPARE(q.Title, std::string("kept"));
    }

    void genreFunctions()
    {
        QCOMPARE(GetTvGenreKey(0), std::string("Movie"));
        QCOMPARE(GetTvGenreKey(5), std::string("Documentary"));
        QCOMPARE(GetTvGenreKey(12), std::string("Etc"));
        QCOMPARE(int(GetTvGenreIndex("Anime")), 3);
        // An empty key gives 9. Captions for 10 and 255 are the same as the caption for 9.
        QCOMPARE(int(GetTvGenreIndex("")), 9);
        QCOMPARE(GetTvGenreCaption(0), std::string("映画"));
        QCOMPARE(GetTvGenreCaption(9), std::string("その他"));
        QCOMPARE(GetTvGenreCaption(10), std::string("その他"));
        QCOMPARE(GetTvGenreCaption(255), std::string("その他"));
        TDataTvScheduleItem p;
        QCOMPARE(int(p.SetGenreKey("Hobby")), 7);
        QCOMPARE(p.GetGenreKey(), std::string("Hobby"));
    }

    // GetMinutes uses only the clock time, wrapped within one day, and ignores the day. For
    // example, 10:01 to 10:00 gives -1 + 1440 = 1439, and 8:00 to 9:00 three days later gives 60.
    void minutes_data()
    {
        QTest::addColumn<int>("sd");
        QTest::addColumn<int>("sh");
        QTest::addColumn<int>("sm");
        QTest::addColumn<int>("ed");
        QTest::addColumn<int>("eh");
        QTest::addColumn<int>("em");
        QTest::addColumn<int>("minutes");
        QTest::newRow("same clock time") << 1 << 10 << 5 << 1 << 10 << 5 << 0;
        QTest::newRow("24 hours") << 1 << 10 << 5 << 2 << 10 << 5 << 0;
        QTest::newRow("one minute back") << 1 << 10 << 1 << 1 << 10 << 0 << 1439;
        QTest::newRow("past midnight") << 1 << 23 << 30 << 2 << 0 << 15 << 45;
        QTest::newRow("days later") << 1 << 8 << 0 << 4 << 9 << 0 << 60;
        QTest::newRow("minutes and hours") << 1 << 19 << 55 << 1 << 21 << 10 << 75;
    }

    void minutes()
    {
        QFETCH(int, sd);
        QFETCH(int, sh);
        QFETCH(int, sm);
        QFETCH(int, ed);
        QFETCH(int, eh);
        QFETCH(int, em);
        QFETCH(int, minutes);
        TDataTvScheduleItem p;
        p.Start = TDateTimeCtrlRd(2004, 5, sd, sh, sm);
        p.Stop = TDateTimeCtrlRd(2004, 5, ed, eh, em);
        QCOMPARE(p.GetMinutes(), minutes);
    }

    // All flags are set first. After the call Extended and TalkNoMoney keep their value, while the
    // others follow the cell: "/re.gif" gives TalkRe, "stereo.gif" gives TalkStereo, and the rest
    // are cleared.
    void flagsFromAListingCell()
    {
        TTvScheduleStatus s;
        for (int i = 0; i < s.Count(); ++i) s.GetItem(i).Flag = true;
        s.SetFromHtml("<img src=\"/re.gif\"><img src=\"stereo.gif\">");
        for (int i = 0; i < s.Count(); ++i) {
            const bool expected = i == tsExtended || i == tsTalkNoMoney || i == tsTalkRe ||
                                  i == tsTalkStereo;
            QCOMPARE(s.GetItem(i).Flag, expected);
        }
        s.SetFromHtml("re.gif");   // without the slash it is not the rerun image
        QVERIFY(!s.GetStatus(tsTalkRe).Flag);
        // Thirteen flags: index 12 is the last one, and 13 throws.
        QCOMPARE(std::string(s.GetItem(12).Key()), std::string("TalkNoMoney"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, s.GetItem(13));
    }

    // AddItem stores a copy that is linked to the store. Through store.Channel, that copy finds
    // the station with the same ChTv and ChTvEx (4 and -1). Assign copies the fields but not that
    // link, so the copy finds no station.
    void assignCopiesAllButTheStoreLink()
    {
        TDataTvChannel stations;
        TDataTvChannelItem* st = stations.Items.Add();
        st->ChannelTv = 4;
        st->ChannelEx = -1;
        TDataTvSchedule store;
        store.Channel = &stations;
        TDataTvScheduleItem p;
        Fill(p);
        store.Items.AddItem(p);
        TDataTvScheduleItem* held = store.Items.GetItem(0);
        QCOMPARE(held->Schedule, &store);
        QCOMPARE(held->GetChannelItem(), st);

        TDataTvScheduleItem copy;
        copy.Assign(*held);
        QVERIFY(SameFields(copy, *held));
        QVERIFY(copy.Schedule == nullptr);
        QVERIFY(copy.GetChannelItem() == nullptr);
        QVERIFY(p.GetChannelItem() == nullptr);   // the offered one is not stored
    }

    // With no flag set, DrawMarks draws nothing. With a third argument of 3, the first badge
    // starts at column 10 + 3 = 13. Each badge is as wide as its text and fills down to one row
    // above the bottom: row 28 is coloured and row 29 is white for a bottom of 30.
    void marksStandSideBySideInTheirCell()
    {
        platform::TBitmap b(120, 40);
        platform::TCanvas& c = b.Canvas();
        TTvScheduleStatus s;
        s.DrawMarks(c, {10, 2, 110, 30}, 0, 0, 0);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x) QCOMPARE(b.Pixel(x, y), TColor(clWhite));   // none set: nothing

        s.GetStatus(tsTalkRe).Flag = true;
        s.GetStatus(tsTalkFukikae).Flag = true;
        const int w1 = c.TextWidth("再");
        const int w2 = c.TextWidth("吹替");
        QVERIFY(w2 > w1);
        s.DrawMarks(c, {10, 2, 110, 30}, 3, 0, 0);
        // Below the text cell the badges show plainly: aqua, then blue, to bottom - 1.
        const int y = 26;
        QCOMPARE(b.Pixel(12, y), TColor(clWhite));
        QCOMPARE(b.Pixel(13, y), TColor(clAqua));
        QCOMPARE(b.Pixel(13 + w1 - 1, y), TColor(clAqua));
        QCOMPARE(b.Pixel(13 + w1, y), TColor(clBlue));
        QCOMPARE(b.Pixel(13 + w1 + w2 - 1, y), TColor(clBlue));
        QCOMPARE(b.Pixel(13 + w1 + w2, y), TColor(clWhite));
        QCOMPARE(b.Pixel(13, 28), TColor(clAqua));
        QCOMPARE(b.Pixel(13, 29), TColor(clWhite));
        // Afterwards the font colour, brush style and clip are left as these checks show.
        QCOMPARE(c.FontColor(), TColor(clWhite));
        QCOMPARE(c.BrushStyle(), platform::TBrushStyle::Clear);
        QVERIFY(!c.ClipRect().has_value());
    }

    // The cell is only w1 + 3 wide, so the second badge is cut at the cell's right and bottom
    // edges; its last visible pixel is (10 + w1 + 2, 19). Nothing outside the cell may change.
    void marksAreClippedToTheirCell()
    {
        platform::TBitmap b(120, 40);
        platform::TCanvas& c = b.Canvas();
        TTvScheduleStatus s;
        s.GetStatus(tsTalkRe).Flag = true;
        s.GetStatus(tsTalkFukikae).Flag = true;
        const int w1 = c.TextWidth("再");
        const platform::TRect cell{10, 2, 10 + w1 + 3, 20};
        s.DrawMarks(c, cell, 0, 6, 0);   // the badges run past the right and bottom edge
        QCOMPARE(b.Pixel(10 + w1 + 2, 19), TColor(clBlue));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x)
                if (x < cell.Left || x >= cell.Right || y < cell.Top || y >= cell.Bottom)
                    QCOMPARE(b.Pixel(x, y), TColor(clWhite));
        // A clip the caller set is narrowed while drawing and then given back.
        c.SetClipRect(platform::TRect{0, 0, 12, 40});
        // With the caller's clip ending at column 12, only columns 10 and 11 of the badge show,
        // and the caller's clip is set back afterwards.
        s.DrawMarks(c, {10, 22, 110, 38}, 0, 0, 0);
        QCOMPARE(b.Pixel(11, 36), TColor(clAqua));
        QCOMPARE(b.Pixel(12, 36), TColor(clWhite));
        QVERIFY(c.ClipRect() == platform::TRect({0, 0, 12, 40}));
    }

    // When selected, the mark text is drawn on an opaque highlight background in a box the size of
    // the text at the cell's top left, not as a badge down to the bottom. Afterwards the brush
    // colour is left as clHighlight.
    void selectedMarksAreWhiteOnHighlight()
    {
        platform::TBitmap b(120, 40);
        platform::TCanvas& c = b.Canvas();
        c.SetBrushStyle(platform::TBrushStyle::Clear);
        TTvScheduleStatus s;
        s.GetStatus(tsTalkRe).Flag = true;
        s.DrawMarks(c, {10, 2, 110, 38}, 0, 0, platform::odSelected);
        const TColor hl = platform::ColorToRGB(clHighlight);
        const int w = c.TextWidth("再");
        const int h = c.TextHeight("再");
        int highlight = 0, other = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x) {
                const bool inCell = x >= 10 && x < 10 + w && y >= 2 && y < 2 + h;
                const TColor px = b.Pixel(x, y);
                if (inCell && px == hl) ++highlight;
                if (!inCell && px != TColor(clWhite)) ++other;
            }
        // Counting more than half of the text box as highlight allows for glyph pixels drawn over
        // it.
        QVERIFY(highlight > w * h / 2);   // opaque text background, not a badge to the bottom
        QCOMPARE(other, 0);
        QCOMPARE(c.BrushColor(), TColor(clHighlight));
    }
};

QTEST_MAIN(TestScheduleItem)
#include "test_schedule_item.moc"
