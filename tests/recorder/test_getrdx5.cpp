// The X5-generation drivers (RD-X5, RD-XS46, RD-H1, RD-H1EX): list rows,
// the entry page's option lists, the exact entry post, and the reservation
// mail command.
#include "RdTestKit.h"

#include "recorder/GetRdX5.h"

#include <memory>

using namespace rdtest;

namespace {

using TX5Probe = TProbe<TGetRdX5>;
using TH1Probe = TProbe<TGetRdH1>;

// The attribute run that sits just before each row's number cell in an X5 list page; Numbered and
// rowHundredUsesTheLastTwoDigits put it in front of the number so the parser can find every row.
const char* kMarker = "valign=\"middle\" width=\"18\" class=\"text\">";

// One X5 list row after its number cell.
std::string X5Row(const std::string& title, const std::string& channel, const std::string& date,
                  const std::string& time = "21:00-22:30", int icon = 1)
{
    // Builds the cells after the number cell: a check_on image, the title link, an act_R image
    // carrying the icon number, then the channel, date and time. The trailing HDD, SP 4.4/4.6 and
    // M1 captions are fixed, so rows differ only in title, channel, date, time and icon.
    return "<td><img src=\"/img/parts/check_on.gif\"></td><td><a href=\"b_proginfo.htm?0\">" + title +
           "</a></td><td><img src=\"/img/act_R" + std::to_string(icon) + ".gif\"></td><td>" + channel +
           "</td><td>" + date + "</td><td>" + time + "</td><td>HDD</td><td>SP 4.4/4.6</td><td>M1</td></tr>\r\n";
}

// Writes row n's number with std::to_string, so it has no leading zero; row 100 needs the
// hand-built prefix in rowHundredUsesTheLastTwoDigits.
std::string Numbered(int n, const std::string& row) { return std::string("<tr><td ") + kMarker + std::to_string(n) + "</td>" + row; }

// The option set a detail read of the emulator's recorder gives.
void ReadOptions(TRecorder& rd)
{
    // Exactly one operation must finish. Later steps need the genre, channel, rate and other
    // option lists this read fills, because captions and form values are matched against them.
    QCOMPARE(rd.Run([&] { rd.Rd.GetRdInfo(); }).finished, 1);
}

// Sets every field the add post writes, so the whole body can be compared. Index fields come out
// as form values from the option lists: Encoder 1 posts enc_type=2 and DvdChChapter 2 posts
// bDvdAutoChapter=10, the values theEntryPageFillsTheOptionSet finds at those positions.
void FillBooking(TDataRdRecReserveItem& item)
{
    item.Execution = true;
    item.Title = "朝のニュース";
    item.ChannelStr = "4";
    item.Genre = 4;   // the form value of アニメ, fourth in the list
    SetOneTime(item, 2004, 5, 17, 9, 5, 9, 55);   // 17 May 2004 is a Monday
    item.Encoder = 1;
    item.RecMedia = 0;
    item.RecRate = 20;
    item.RecAudio = 1;
    item.RecDvdr = 2;
    item.Aspect = 1;
    item.HighRateSaved = true;
    item.SilentCut = 1;
    item.ChapterMultiVoice = 1;
    item.Folder = "1";
    item.DvdChChapter = 2;
    item.AudioLine = 3;
    // The CR LF pair is kept in the post's detail field, where it appears percent-encoded as
    // %0D%0A.
    item.Comment = "一行目\r\n二行目";
}

}  // namespace

// Qt Test runs each private slot; a slot named X_data adds rows, and slot X reads one row at a
// time through QFETCH.
class TestGetRdX5 : public QObject {
    Q_OBJECT

private slots:
    // One row per driver engine; the emulator is built for the generation that GenerationOf gives
    // each engine.
    void theListRowsBecomeReservations_data()
    {
        QTest::addColumn<int>("engine");
        QTest::newRow("X5") << kEngineX5;
        QTest::newRow("XS46") << kEngineXS46;
        QTest::newRow("H1") << kEngineH1;
        QTest::newRow("H1EX") << kEngineH1Ex;
    }
    void theListRowsBecomeReservations()
    {
        QFETCH(int, engine);
        TRecorderEmulator emu(GenerationOf(engine));
        // The emulator must be listening before the recorder is given its port.
        emu.Start();
        // The title's <br> disappears in the parsed item, which joins the two pieces into one
        // title.
        TEmuEntry a = Entry("ニュース<br>特集", "1NHK総合", "2004/05/17", 21, 0, 22, 30);
        a.Rate = "MN 5.0";
        a.Audio = "M2";
        a.Media = "DVD";
        a.EncoderNo = 2;
        emu.AddEntry(a);
        // A date cell of 毎日 makes a repeating entry: its start comes back with Mode 8 and Year 0,
        // and its stop takes the same mode.
        TEmuEntry b = Entry("ドラマ", "4日本テレビ", "毎日", 9, 5, 9, 55);
        b.Exec = false;
        emu.AddEntry(b);
        TRecorder rd(engine, emu.Port());
        ReadOptions(rd);   // the list's captions are matched against the option lists
        // Reads the list only; the detail page is not fetched here.
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveList(); }).finished, 1);
        QCOMPARE(rd.List.Items.Count(), 2);
        const TDataRdRecReserveItem& first = rd.Entry(0);
        QVERIFY(first.Execution);
        QCOMPARE(first.Title, std::string("ニュース特集"));
        QCOMPARE(first.Channel, std::string("1NHK総合"));
        const auto& start = first.DateTime.DateTimeStart;
        QCOMPARE(start.Year, 2004);
        QCOMPARE(start.Day, 17);
        // Mode 0 marks an entry with a real date, yet the date's weekday is still flagged. Index 2
        // is Monday, matching mode 2 "every Monday" in the repeat-code rows further down.
        QCOMPARE(start.Mode, std::uint8_t(0));
        QVERIFY(start.Weekdays[2]);   // Monday, the weekday of the date
        QCOMPARE(first.DateTime.DateTimeStop.Hour, 22);
        QCOMPARE(first.DateTime.DateTimeStop.Minute, 30);
        QCOMPARE(first.DateTime.DateTimeStop.Day, 17);
        // The emulator's rate caption MN 5.0 becomes rate mode 20, and the media caption DVD
        // becomes media mode 1.
        QCOMPARE(first.RecRate, TRdRateMode(20));
        QCOMPARE(first.RecMedia, TRdMediaMode(1));
        // X5 rows carry the encoder icon; H1 rows tell it in the fifth cell,
        // which is then no audio caption.
        QCOMPARE(first.Encoder, TRdEncodeMode(1));
        const bool h1 = engine == kEngineH1 || engine == kEngineH1Ex;
        // The audio caption M2 gives audio mode 1 on X5-style rows. H1 rows give 0, because their
        // fifth cell holds the encoder number.
        QCOMPARE(first.RecAudio, TRdAudioMode(h1 ? 0 : 1));
        const TDataRdRecReserveItem& second = rd.Entry(1);
        QVERIFY(!second.Execution);
        QCOMPARE(second.DateTime.DateTimeStart.Mode, std::uint8_t(8));
        QCOMPARE(second.DateTime.DateTimeStart.Year, 0);
        QCOMPARE(second.DateTime.DateTimeStart.Minute, 5);
        QCOMPARE(second.DateTime.DateTimeStop.Mode, std::uint8_t(8));
    }

    // A page without row 1 (filled or "---") is no list page: the list
    // keeps what it held.
    void theListEndsWhereItsRowsEnd_data()
    {
        // Each space-separated token becomes one row. "---" becomes an empty row numbered by its
        // position, a positive number becomes a filled row with that number and the title
        // 'A'+position, and anything else is pasted in raw.
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("titles");
        // Raw text with no numbered row is not a list page, so the seeded "old" entry survives.
        QTest::newRow("no rows") << "<html>empty</html>" << QStringList{"old"};
        // A filled row numbered 2 with no row 1 also leaves the old list in place.
        QTest::newRow("row 1 missing") << "2" << QStringList{"old"};
        // An empty row 1 is still a list page: it clears the old entry and yields zero items.
        QTest::newRow("only ---") << "---" << QStringList();
        QTest::newRow("all rows filled") << "1 2" << QStringList{"A", "B"};
        // Row 2 is empty, so row 3 (title C) is never read.
        QTest::newRow("--- ends it") << "1 --- 3" << QStringList{"A"};
        // Parsing stops at the first number that does not follow the last one, so row 3 is dropped
        // after row 1.
        QTest::newRow("number gap") << "1 3" << QStringList{"A"};
    }
    void theListEndsWhereItsRowsEnd()
    {
        QFETCH(QString, rows);
        QFETCH(QStringList, titles);
        std::string page = "<html><table>\r\n";
        const QStringList parts = rows.split(' ');
        for (int i = 0; i < parts.size(); ++i) {
            if (parts[i] == "---")
                page += Numbered(i + 1, X5Row("", "---", "--"));
            else if (parts[i].toInt() > 0)
                page += Numbered(parts[i].toInt(), X5Row(std::string(1, char('A' + i)), "1NHK", "2004/05/17"));
            else
                page += parts[i].toStdString();
        }
        page += "</table></html>\r\n";
        TX5Probe probe;
        // Seeds one item, so a page the parser rejects (list kept) can be told apart from a page
        // that produces an empty list.
        probe.OwnList.Items.Add(std::make_unique<TDataRdRecReserveItem>())->Title = "old";
        // The probe is fed the page text directly, with no emulator or network request.
        probe.ReceiveRecReserveList(page);
        QCOMPARE(probe.OwnList.Items.Count(), titles.size());
        for (int i = 0; i < titles.size(); ++i)
            QCOMPARE(QString::fromStdString(probe.OwnList.Items.GetItem(i)->Title), titles[i]);
    }

    // Numbers past 99 are read from their last two digits: row 100 is written as "00" and must
    // still be taken as the 100th row.
    void rowHundredUsesTheLastTwoDigits()
    {
        std::string page;
        for (int n = 1; n <= 100; ++n)
            page += std::string("<tr><td ") + kMarker + (n < 10 ? std::to_string(n) : (n == 100 ? std::string("00") : std::to_string(n))) +
                    "</td>" + X5Row("T" + std::to_string(n), "1NHK", "2004/05/17");
        // A trailing empty row numbered 01 (row 101 by its last two digits) leaves the count at
        // 100, so it neither adds an item nor restarts the list.
        page += std::string("<tr><td ") + kMarker + "01</td>" + X5Row("", "---", "--");
        TX5Probe probe;
        probe.ReceiveRecReserveList(page);
        QCOMPARE(probe.OwnList.Items.Count(), 100);
        QCOMPARE(probe.OwnList.Items.GetItem(99)->Title, std::string("T100"));
    }

    // An H1 row: title ending in capitals, the channel's first text piece,
    // and the encoder in the fifth cell.
    void anH1RowTakesItsOwnCells_data()
    {
        QTest::addColumn<QByteArray>("fifth");
        QTest::addColumn<int>("encoder");
        // The fifth cell's number is the encoder counted from one: "2" gives 1, "1" gives 0, and
        // text with no number gives 0.
        QTest::newRow("second encoder") << QByteArray("2") << 1;
        QTest::newRow("first encoder") << QByteArray("1") << 0;
        QTest::newRow("no number") << QByteArray("M1") << 0;
    }
    void anH1RowTakesItsOwnCells()
    {
        QFETCH(QByteArray, fifth);
        QFETCH(int, encoder);
        TH1Probe probe;
        // H1 markup uses capital TD and A tags and a class on the channel cell. check_off makes
        // the entry not executing, and 23:30-00:30 ends past midnight.
        probe.ReceiveRecReserveList(Numbered(1, "<td><img src=\"/img/parts/check_off.gif\"></td><TD><A href=\"b_proginfo.htm?0\">"
                                                "夜<br>の部</A></TD><TD class=\"text\">1NHK<br>総合</td><td>毎日</td>"
                                                "<td>23:30-00:30</td><td>HDD</td><td>SP 4.4/4.6</td><td>" +
                                                    fifth.toStdString() + "</td></tr>"));
        QCOMPARE(probe.OwnList.Items.Count(), 1);
        const TDataRdRecReserveItem& item = *probe.OwnList.Items.GetItem(0);
        QVERIFY(!item.Execution);
        QCOMPARE(item.Title, std::string("夜の部"));
        // The channel keeps only the text before its <br>, while the title's two pieces are
        // joined.
        QCOMPARE(item.Channel, std::string("1NHK"));
        QCOMPARE(int(item.Encoder), encoder);
        // The stop hour is 0, kept as written, for an end past midnight.
        QCOMPARE(item.DateTime.DateTimeStop.Hour, 0);
        QCOMPARE(item.DateTime.DateTimeStop.Minute, 30);
    }

    void theDateAndTimeCellsOfARow_data()
    {
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("flagged");   // weekday flags set on the start
        QTest::newRow("date") << QByteArray("2004/05/17") << 0 << 2004 << 1;
        // 毎月～金 gives Mode 10 with five weekday flags, the same Mode 10 that posts as Mon-Fri in
        // aWeeklyReservationPostsItsRepeatCode.
        QTest::newRow("weekdays") << QByteArray("毎月～金") << 10 << 0 << 5;
        // 毎土曜日 gives Mode 7 with one flag; with 1 as Sunday and 2 as Monday, 7 is Saturday.
        QTest::newRow("every Saturday") << QByteArray("毎土曜日") << 7 << 0 << 1;
        // A placeholder date leaves Mode, Year and every flag at 0.
        QTest::newRow("no date") << QByteArray("--/--") << 0 << 0 << 0;
        // A date that does not exist keeps its year but sets no weekday flag, and neither does a
        // month written with a sign.
        QTest::newRow("unreal date") << QByteArray("2004/02/31") << 0 << 2004 << 0;
        QTest::newRow("signed month") << QByteArray("2004/-5/17") << 0 << 2004 << 0;
        QTest::newRow("empty") << QByteArray("") << 0 << 0 << 0;
    }
    void theDateAndTimeCellsOfARow()
    {
        QFETCH(QByteArray, date);
        QFETCH(int, mode);
        QFETCH(int, year);
        QFETCH(int, flagged);
        TX5Probe probe;
        probe.ReceiveRecReserveList(Numbered(1, X5Row("T", "1NHK", date.toStdString(), "21:00-22:30")));
        QCOMPARE(probe.OwnList.Items.Count(), 1);
        const auto& dt = probe.OwnList.Items.GetItem(0)->DateTime;
        QCOMPARE(int(dt.DateTimeStart.Mode), mode);
        QCOMPARE(dt.DateTimeStart.Year, year);
        int n = 0;
        // Counts flags 1 to 7 only; index 0 is not a weekday slot here.
        for (int d = 1; d <= 7; ++d)
            n += dt.DateTimeStart.Weekdays[static_cast<size_t>(d)] ? 1 : 0;
        QCOMPARE(n, flagged);
        // The time cell is parsed in every row, whatever the date cell held.
        QCOMPARE(dt.DateTimeStart.Hour, 21);
        QCOMPARE(dt.DateTimeStop.Hour, 22);
        QCOMPARE(dt.DateTimeStop.Minute, 30);
        // The stop always takes the start's mode.
        QCOMPARE(int(dt.DateTimeStop.Mode), mode);
    }

    void theFramePageGivesThePageId_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<int>("id");
        // The id is the number in the /program/<id>/ path of the frame that follows the frameset.
        QTest::newRow("frames") << QByteArray("<frame src=\"/m.htm\" scrolling=\"no\"><frameset id=\"sub\"><frame src=\"/program/77/program.htm\">") << 77;
        // Without the text the first row puts before the path, or with a non-numeric id, PageId
        // drops to 0.
        QTest::newRow("no marker") << QByteArray("<frame name=\"x\" src=\"/program/77/program.htm\">") << 0;
        QTest::newRow("not a number") << QByteArray("<frame src=\"/program/ab/program.htm\">") << 0;
    }
    void theFramePageGivesThePageId()
    {
        QFETCH(QByteArray, page);
        QFETCH(int, id);
        TX5Probe probe;
        // Preset to a non-zero value, so each row shows the driver overwrote it rather than
        // leaving it alone.
        probe.PageId = 5;
        probe.ReceiveFrameCheck(page.toStdString());
        QCOMPARE(probe.PageId, id);
    }

    // The option lists and the current choices of the entry page.
    void theEntryPageFillsTheOptionSet()
    {
        TRecorderEmulator emu(TEmuGeneration::X5);
        emu.Start();
        // The list shows the channel the entry page marks, without blanks.
        TEmuEntry e = Entry("ドラマ", "BS101", "2004/05/17", 21, 0, 21, 54);
        // Genre is the form value "4"; the detail read keeps it in item.Genre and finds it at
        // option position 3.
        e.Genre = "4";
        // The channel's form value is what ends up in item.ChannelStr.
        e.ChannelValue = "101";
        e.Rate = "MN 9.2";
        e.Audio = "PCM";
        e.Media = "DVD";
        e.EncoderNo = 2;
        e.Folder = "1";
        e.Comment = "一行目\r\n二行目";
        // Raw form values for fields the entry page carries. The detail read turns them back into
        // item fields: dvdr "2" gives RecDvdr 2, bDvdAutoChapter "10" gives DvdChChapter 2 (the
        // position holding "10"), and lVoice "3" gives AudioLine 3.
        e.Form = {{"dvdr", "2"}, {"aspect", "1"}, {"bAudioAutoChapter", "1"}, {"lVoice", "3"}, {"bDvdAutoChapter", "10"}};
        emu.AddEntry(e);
        TRecorder rd(kEngineX5, emu.Port());
        // The list read comes first; the detail read then fetches entry 0 of that list.
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveList(); }).finished, 1);
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveDetail(0); }).finished, 1);
        const TDataRdRecReserveInfo& info = rd.Info;
        const TDataRdRecReserveItem& item = *rd.Driver().RecReserveItem;

        // Ten genres, whose Mode is their position in the list.
        QCOMPARE(info.Genre.Items.Count(), 10);
        QCOMPARE(info.Genre.Items.GetItem(3)->Value, std::string("4"));
        QCOMPARE(info.Genre.Items.GetItem(3)->Mode, std::uint8_t(3));
        QCOMPARE(item.Genre, 4);

        // Six channels. NameList drops the blank that NameInfo keeps after the channel number.
        QCOMPARE(info.Channel.Items.Count(), 6);
        const auto* ch = info.Channel.Items.GetItem(2);
        QCOMPARE(ch->NameList, std::string("4日本テレビ"));
        QCOMPARE(ch->NameInfo, std::string("4 日本テレビ"));
        // The channel kinds expected, in list order, for the six options.
        const int kinds[] = {1, 1, 1, 2, 3, 4};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(int(info.Channel.Items.GetItem(i)->Mode), kinds[i]);
        QCOMPARE(item.ChannelStr, std::string("101"));

        QCOMPARE(info.Rate.Items.GetItem(0)->NameList, std::string("SP 4.4/4.6"));
        // Rate modes are not positions: option 2 has mode 20, and the entry's MN 9.2 gives rate
        // 41.
        QCOMPARE(info.Rate.Items.GetItem(2)->Mode, std::uint8_t(20));
        QCOMPARE(item.RecRate, TRdRateMode(41));
        // Unquoted values end at the blank or at ">".
        QCOMPARE(info.Audio.Items.GetItem(0)->Value, std::string("0"));
        QCOMPARE(info.Audio.Items.GetItem(1)->Value, std::string("1"));
        // The PCM caption gives audio mode 2.
        QCOMPARE(item.RecAudio, TRdAudioMode(2));
        QCOMPARE(info.Media.Items.GetItem(1)->Value, std::string("1"));
        QCOMPARE(item.RecMedia, TRdMediaMode(1));
        QCOMPARE(info.Dvdr.Items.GetItem(1)->NameList, std::string("主音声"));
        QCOMPARE(info.Dvdr.Items.GetItem(1)->Value, std::string("1"));
        QCOMPARE(item.RecDvdr, TRdDvdrMode(2));
        QCOMPARE(item.Aspect, TRdAspectMode(1));
        QCOMPARE(item.ChapterMultiVoice, TRdOnOff(1));
        QCOMPARE(info.LineVoice.Items.GetItem(3)->Mode, std::uint8_t(3));
        QCOMPARE(item.AudioLine, TRdLineVoiceMode(3));
        QCOMPARE(info.DvdChapter.Items.GetItem(2)->Value, std::string("10"));
        QCOMPARE(item.DvdChChapter, TRdDvdChapterMode(2));

        QCOMPARE(info.Encode.Items.Count(), 2);
        QCOMPARE(info.Encode.Items.GetItem(1)->Value, std::string("2"));
        QCOMPARE(item.Encoder, TRdEncodeMode(1));   // the radio button marked checked

        QCOMPARE(info.Folder.Items.Count(), 2);
        // Folder 0 is the root, and the entry's folder is the form value "1".
        QCOMPARE(info.Folder.Items.GetItem(0)->NameInfo, std::string("ルート"));
        QCOMPARE(info.Folder.Items.GetItem(1)->Value, std::string("1"));
        QCOMPARE(item.Folder, std::string("1"));
        QCOMPARE(item.Title, std::string("ドラマ"));
        QCOMPARE(item.Comment, std::string("一行目\r\n二行目"));
        // The list-level fields come from the list entry.
        QCOMPARE(item.DateTime.DateTimeStart.Hour, 21);
        QCOMPARE(item.DateTime.DateTimeStop.Minute, 54);
    }

    void theEncoderIsTheCheckedRadioButton_data()
    {
        QTest::addColumn<QByteArray>("radios");
        QTest::addColumn<int>("encoder");
        // Input tags are matched case-insensitively on the checked attribute: checked and CHECKED
        // both count.
        QTest::newRow("first checked") << QByteArray("<input name=enc_type value=\"1\" checked>R1 <input name=enc_type value=\"2\">R2") << 0;
        QTest::newRow("second checked") << QByteArray("<input name=enc_type value=\"1\">R1 <input name=enc_type value=\"2\" CHECKED>R2") << 1;
        // With no checked button, or text after the last one, the result is 1.
        QTest::newRow("none checked") << QByteArray("<input name=enc_type value=\"1\">R1 <input name=enc_type value=\"2\">R2") << 1;
        QTest::newRow("text after the last") << QByteArray("<input name=enc_type value=\"1\">R1 <input name=enc_type value=\"2\">R2 <br>") << 1;
        // A checked button with value 7 does not win; the result is 0.
        QTest::newRow("others ignored") << QByteArray("<input name=enc_type value=\"1\">R1 <input name=enc_type value=\"7\" checked>X") << 0;
    }
    void theEncoderIsTheCheckedRadioButton()
    {
        QFETCH(QByteArray, radios);
        QFETCH(int, encoder);
        TX5Probe probe;
        // The encoder is preset to 4, so every row shows the detail read wrote a new value.
        probe.RecReserveItem->Encoder = 4;
        probe.ReceiveRecReserveDetail("<form><P>" + radios.toStdString() + "</P></form>");
        QCOMPARE(int(probe.RecReserveItem->Encoder), encoder);
    }

    void genreCaptionsAreMatchedByContainment_data()
    {
        QTest::addColumn<QByteArray>("caption");
        QTest::addColumn<int>("genre");
        // A caption matches the first genre name it contains. Both rows map to option positions:
        // the anime name gives 3, and a caption holding two names takes the earlier one, 0.
        QTest::newRow("inside") << QByteArray("深夜アニメ特集") << 3;
        QTest::newRow("first name wins") << QByteArray("映画音楽") << 0;
        // A caption containing no known name falls back to 9.
        QTest::newRow("none") << QByteArray("ニュース") << 9;
    }
    void genreCaptionsAreMatchedByContainment()
    {
        QFETCH(QByteArray, caption);
        QFETCH(int, genre);
        TX5Probe probe;
        probe.ReceiveRecReserveDetail("<select name=genre><option value=\"5\" selected>" + caption.toStdString() +
                                      "</option></select>");
        QCOMPARE(probe.OwnInfo.Genre.Items.Count(), 1);
        QCOMPARE(int(probe.OwnInfo.Genre.Items.GetItem(0)->Mode), genre);
        // The selected option's value 5 becomes item.Genre whatever the caption's mode.
        QCOMPARE(probe.RecReserveItem->Genre, 5);
    }

    // The add operation's post, field by field and byte for byte.
    void anAddPostsTheEntryFormExactly()
    {
        TRecorderEmulator emu(TEmuGeneration::X5);
        emu.Start();
        emu.AddEntry(Entry("ドラマ", "4日本テレビ", "2004/05/17", 21, 0, 21, 54));
        TRecorder rd(kEngineX5, emu.Port());
        ReadOptions(rd);
        // Clears the option read's requests, so only the add's own requests are recorded.
        emu.ClearRequests();
        TDataRdRecReserveItem item;
        FillBooking(item);
        QCOMPARE(rd.Run([&] { rd.Rd.AddRecReserve(item); }).finished, 1);

        const std::string id = std::to_string(emu.PageId());
        std::vector<std::string> targets;
        for (const auto& r : emu.Requests())
            targets.push_back(r.Target);
        // The add fetches the menu page, the program frame, the entry form and proginfo, posts
        // entry.htm, and then rereads the list. Every path after the first carries the page id the
        // emulator handed out.
        QCOMPARE(targets, (std::vector<std::string>{"/program/b_prgrm.htm", "/program/" + id + "/program.htm",
                                                    "/program/" + id + "/b_proginfo.htm?1", "/program/" + id + "/proginfo.htm",
                                                    "/program/" + id + "/entry.htm", "/program/" + id + "/program.htm"}));
        const testhelpers::TEmuRequest& post = emu.Requests()[4];
        QCOMPARE(post.Method, std::string("POST"));
        // Compared whole, so field order, every value and the percent-encoding of the title, date
        // and detail bytes all count.
        QCOMPARE(post.Body,
                 std::string("Decode=S&bExec=ON&title_name=%92%A9%82%CC%83%6A%83%85%81%5B%83%58&genre=4&channel=4"
                             "&date=2004%2F05%2F17%28%8C%8E%29&start_hour=9&start_minute=5&enc_type=2&end_hour=9"
                             "&end_minute=55&disc=0&vrate=20&amode=1&dvdr=2&aspect=1&bVPerform=1&bAutoChapter=2"
                             "&bAudioAutoChapter=1&folder=1&bDvdAutoChapter=10&lVoice=3"
                             "&detail=%88%EA%8D%73%96%DA%0D%0A%93%F1%8D%73%96%DA&dtv_sid=0&dtv_nid=0&net_link=0&end_form=0"));
        // The body is followed by a blank line.
        QCOMPARE(post.Trailer, std::string("\r\n\r\n"));

        // The list read at the end shows the new entry.
        QCOMPARE(rd.List.Items.Count(), 2);
        const TDataRdRecReserveItem& added = rd.Entry(1);
        QCOMPARE(added.Title, std::string("朝のニュース"));
        QCOMPARE(added.Channel, std::string("4日本テレビ"));
        QCOMPARE(added.DateTime.DateTimeStart.Minute, 5);
        QCOMPARE(added.RecRate, TRdRateMode(20));
        QCOMPARE(added.Encoder, TRdEncodeMode(1));
    }

    void aWeeklyReservationPostsItsRepeatCode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("date");
        // Single-weekday modes post their own number. Every day (8) posts 11, and Mon-Thu, Mon-Fri
        // and Mon-Sat (9 to 11) post 8 to 10.
        QTest::newRow("every Sunday") << 1 << "1";
        QTest::newRow("every Monday") << 2 << "2";
        QTest::newRow("every day") << 8 << "11";
        QTest::newRow("Mon-Thu") << 9 << "8";
        QTest::newRow("Mon-Fri") << 10 << "9";
        QTest::newRow("Mon-Sat") << 11 << "10";
    }
    void aWeeklyReservationPostsItsRepeatCode()
    {
        QFETCH(int, mode);
        QFETCH(QString, date);
        TRecorderEmulator emu(TEmuGeneration::X5);
        emu.Start();
        // No option read here, so the post below has no option fields.
        TRecorder rd(kEngineX5, emu.Port());
        TDataRdRecReserveItem item;
        item.Title = "週";
        item.ChannelStr = "4";
        item.DateTime.DateTimeStart.SetMode(mode);
        item.DateTime.DateTimeStart.Hour = 23;
        item.DateTime.DateTimeStart.Minute = 30;
        // The stop copies the start's mode, then gets a time past midnight.
        item.DateTime.DateTimeStop.Assign(item.DateTime.DateTimeStart);
        item.DateTime.DateTimeStop.Hour = 0;
        item.DateTime.DateTimeStop.Minute = 30;
        QCOMPARE(rd.Run([&] { rd.Rd.AddRecReserve(item); }).finished, 1);
        const testhelpers::TEmuRequest* post = nullptr;
        // Keeps the last POST the emulator saw, which is the entry post.
        for (const auto& r : emu.Requests())
            if (r.Method == "POST")
                post = &r;
        QVERIFY(post);
        // Without option lists every option field is left out.
        QCOMPARE(post->Body, "Decode=S&bExec=OFF&title_name=%8F%54&genre=0&channel=4&date=" + date.toStdString() +
                                 "&start_hour=23&start_minute=30&end_hour=0&end_minute=30&bVPerform=0&bAutoChapter=0"
                                 "&dtv_sid=0&dtv_nid=0&net_link=0&end_form=0");
        // The list reread after the add holds only the new entry, with the mode it was posted
        // with.
        QCOMPARE(rd.List.Items.Count(), 1);
        QCOMPARE(int(rd.Entry(0).DateTime.DateTimeStart.Mode), mode);
    }

    // A change reads the list again, selects and checks its entry, and posts
    // over it.
    void aChangeWritesTheEntryTheDetailReadSelected()
    {
        TRecorderEmulator emu(TEmuGeneration::X5);
        emu.Start();
        // AddEntry returns the stored entry, so its channel form value can be set in place.
        emu.AddEntry(Entry("一", "1NHK総合", "2004/05/17", 7, 0, 8, 0)).ChannelValue = "1";
        emu.AddEntry(Entry("二", "4日本テレビ", "2004/05/18", 9, 0, 10, 0)).ChannelValue = "4";
        TRecorder rd(kEngineX5, emu.Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveList(); }).finished, 1);
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveDetail(1); }).finished, 1);
        TDataRdRecReserveItem item;
        // The copy starts from what the detail read filled, so unchanged fields post as read.
        item.Assign(*rd.Driver().RecReserveItem);
        item.Title = "二（変更）";
        item.DateTime.DateTimeStop.Hour = 11;
        // Drops the list and detail requests; only the change's own requests are checked.
        emu.ClearRequests();
        QCOMPARE(rd.Run([&] { rd.Rd.ChangeRecReserve(1, item); }).finished, 1);
        const std::string id = std::to_string(emu.PageId());
        std::vector<std::string> targets;
        for (const auto& r : emu.Requests())
            targets.push_back(r.Method + " " + r.Target);
        // The same six requests as an add, ending with the list reread.
        QCOMPARE(targets, (std::vector<std::string>{"GET /program/b_prgrm.htm", "GET /program/" + id + "/program.htm",
                                                    "GET /program/" + id + "/b_proginfo.htm?1",
                                                    "GET /program/" + id + "/proginfo.htm",
                                                    "POST /program/" + id + "/entry.htm",
                                                    "GET /program/" + id + "/program.htm"}));
        // Fields the emulator entry never set post as 0. The channel posts its form value 4, and
        // end_hour carries the edited 11.
        QCOMPARE(emu.Requests()[4].Body,
                 std::string("Decode=S&bExec=ON&title_name=%93%F1%81%69%95%CF%8D%58%81%6A&genre=0&channel=4"
                             "&date=2004%2F05%2F18%28%89%CE%29&start_hour=9&start_minute=0&enc_type=1&end_hour=11"
                             "&end_minute=0&disc=0&vrate=0&amode=0&dvdr=0&aspect=0&bVPerform=0&bAutoChapter=0"
                             "&bAudioAutoChapter=0&folder=0&bDvdAutoChapter=0&lVoice=0&dtv_sid=0&dtv_nid=0&net_link=0"
                             "&end_form=0"));
        // The change replaces entry 1 in place: the count stays 2 and entry 0 is untouched.
        QCOMPARE(emu.Entries().size(), size_t(2));
        QCOMPARE(emu.Entries()[1].Title, std::string("二（変更）"));
        QCOMPARE(emu.Entries()[1].EndHour, 11);
        QCOMPARE(emu.Entries()[0].Title, std::string("一"));
        QCOMPARE(rd.List.Items.Count(), 2);
        QCOMPARE(rd.Entry(1).Title, std::string("二（変更）"));
    }

    void theMailCommand_data()
    {
        QTest::addColumn<QByteArray>("templateText");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("channel");
        QTest::addColumn<QByteArray>("expected");
        // %pass, %date, %time1, %time2, %ch, %rate and %audio are the placeholders the template
        // may hold.
        const QByteArray def = "open %pass %date %time1 %time2 %ch %rate %audio ";
        // Date as yyyymmdd and times as hhmm; rate 20 gives MN50 and audio 1 gives B.
        QTest::newRow("default") << def << QByteArray("1234") << QByteArray("4日本テレビ")
                                 << QByteArray("open 1234 20040517 0905 1030 4日本テレビ MN50 B ");
        // Substituted text is not scanned again, so placeholders inside the password or channel
        // stay literal.
        QTest::newRow("value holds a placeholder") << def << QByteArray("%date%ch") << QByteArray("%rate")
                                                   << QByteArray("open %date%ch 20040517 0905 1030 %rate MN50 B ");
        // An empty channel name falls back to ChannelStr, here 4.
        QTest::newRow("no channel name") << def << QByteArray("1") << QByteArray("")
                                         << QByteArray("open 1 20040517 0905 1030 4 MN50 B ");
        // Each placeholder is replaced only once; the second %ch stays as written.
        QTest::newRow("twice") << QByteArray("%ch/%ch %pass") << QByteArray("9") << QByteArray("NHK")
                               << QByteArray("NHK/%ch 9");
        // A template without %pass leaves the password out of the command.
        QTest::newRow("no password place") << QByteArray("set %date") << QByteArray("secret") << QByteArray("NHK")
                                           << QByteArray("set 20040517");
        // An empty template yields empty text, replacing the preset "old".
        QTest::newRow("empty") << QByteArray() << QByteArray("secret") << QByteArray("NHK") << QByteArray();
    }
    void theMailCommand()
    {
        QFETCH(QByteArray, templateText);
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, channel);
        QFETCH(QByteArray, expected);
        TRecorder rd(kEngineX5);
        rd.Rd.GetConfig()->MailMessage = templateText.toStdString();
        rd.Rd.GetConfig()->MailPassword = password.toStdString();
        TDataRdRecReserveItem item;
        item.Channel = channel.toStdString();
        item.ChannelStr = "4";
        auto& start = item.DateTime.DateTimeStart;
        start.Year = 2004;
        start.Month = 5;
        start.Day = 17;
        start.Hour = 9;
        start.Minute = 5;
        item.DateTime.DateTimeStop.Hour = 10;
        item.DateTime.DateTimeStop.Minute = 30;
        item.RecRate = 20;
        item.RecAudio = 1;
        // Preset, so each row shows the command replaces the text instead of appending to it.
        std::string text = "old";
        rd.Rd.MakeMailCommand(item, text);
        QCOMPARE(QByteArray::fromStdString(text), expected);
    }

    void aRepeatingReservationMailsEightZeros()
    {
        TRecorder rd(kEngineX5);
        TDataRdRecReserveItem item;
        item.DateTime.DateTimeStart.SetMode(8);
        std::string text;
        rd.Rd.MakeMailCommand(item, text);
        // A repeating start (Mode 8) gives eight zeros for the date and 0000 for both times. The
        // empty password and the empty channel each leave a double blank, and rate 0 and audio 0
        // give SP and A.
        QCOMPARE(text, std::string("open  00000000 0000 0000  SP A "));
    }
};

// Creates the application and runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestGetRdX5)
#include "test_getrdx5.moc"
