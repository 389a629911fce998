// The XD91-generation driver (RD-XD91): the list's script arrays, the entry
// page's arrays and current values, and the exact entry post.
#include "RdTestKit.h"

#include "recorder/GetRdXD91.h"

#include <QElapsedTimer>

using namespace rdtest;

namespace {

using TXd91Probe = TProbe<TGetRdXD91>;

// Builds one list row as script assignments cN[i]="value"; for columns c1, c2, c3, c4, c5, c6, c7,
// c8 and c17, ended by CRLF. Only the id, the c4 and c17 cells and the title vary. The others are
// fixed: c2 "1", channel 1NHK, 2004/05/17, 21:00 to 22:30. For example, Row(3, "103", "7", "3")
// yields c1[3]="103";c2[3]="1";... c4[3]="7";... c17[3]="3";.
std::string Row(int i, const std::string& id, const std::string& c4, const std::string& c17,
                const std::string& title = "T")
{
    // k carries the index and the opening quote. For i = 10 it is [10]=", so the cell marker reads
    // c1[10]=". The tests use this to check that a search for c1[1] does not stop inside c1[10].
    const std::string k = "[" + std::to_string(i) + "]=\"";
    return "c1" + k + id + "\";c2" + k + "1\";c3" + k + title + "\";c4" + k + c4 + "\";c5" + k + "1NHK\";c6" + k +
           "2004/05/17\";c7" + k + "21:00\";c8" + k + "22:30\";c17" + k + c17 + "\";\r\n";
}

// Wraps the rows in the DrawArea div, closes it, and appends the DrawData script. The no-end case
// below shows that a page lacking this closing part is not read as a list.
std::string ListPage(const std::string& rows)
{
    return "<DIV ID=\"DrawArea\">\r\n<script>\r\n" + rows + "</script></DIV>\r\n<script>function\tDrawData(){}\r\n";
}

// Scans every recorded request and keeps overwriting the pointer, so the latest POST wins. It
// returns nullptr when no POST was made, which is why most callers QVERIFY it before use.
const testhelpers::TEmuRequest* LastPost(const TRecorderEmulator& emu)
{
    const testhelpers::TEmuRequest* post = nullptr;
    for (const auto& r : emu.Requests())
        if (r.Method == "POST")
            post = &r;
    return post;
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name without the suffix.
class TestGetRdXD91 : public QObject {
    Q_OBJECT

private slots:
    // Twelve rows. Column c4 drives Encoder and column c17 drives RecPriority. Row 0's title
    // carries a <BR> tag, and rows 10 and 11 check two-digit indexes.
    void theListArraysBecomeReservations()
    {
        std::string rows;
        const char* c4[] = {"1", "2", "3", "7", "9", "12", "x", "13", "1", "1", "1", "2"};
        const char* c17[] = {"0", "1", "2", "3", "4", "x", "2", "2", "2", "2", "2", "2"};
        for (int i = 0; i < 12; ++i)
            rows += Row(i, std::to_string(100 + i), c4[i], c17[i], i == 0 ? "A<BR>B" : "T" + std::to_string(i));
        TXd91Probe probe;
        probe.ReceiveRecReserveList(ListPage(rows));
        QCOMPARE(probe.OwnList.Items.Count(), 12);
        // Expected encoders traced from c4: "1"→0, "2"→1, "3"→2, "7"→4, "9"→3, "12"→2. The
        // unparsable "x" and the value "13" both give 0.
        const int encoders[] = {0, 1, 2, 4, 3, 2, 0, 0};
        // Expected priorities traced from c17: "0" to "3" map to 0 to 3. Both "4" and the
        // unparsable "x" end at 2.
        const int priorities[] = {0, 1, 2, 3, 2, 2};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(int(probe.OwnList.Items.GetItem(i)->Encoder), encoders[i]);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(int(probe.OwnList.Items.GetItem(i)->RecPriority), priorities[i]);
        // Row 0 gives id 100. Its c2 "1" sets Execution, c6 gives start day 17 and c8 gives the
        // stop time 22:30.
        const TDataRdRecReserveItem& first = *probe.OwnList.Items.GetItem(0);
        QCOMPARE(first.ReserveId, 100);
        QVERIFY(first.Execution);
        QCOMPARE(first.Title, std::string("AB"));
        QCOMPARE(first.Channel, std::string("1NHK"));
        QCOMPARE(first.DateTime.DateTimeStart.Day, 17);
        QCOMPARE(first.DateTime.DateTimeStop.Hour, 22);
        QCOMPARE(first.DateTime.DateTimeStop.Minute, 30);
        // c1[10] is found by its whole marker, not taken for c1[1].
        QCOMPARE(probe.OwnList.Items.GetItem(1)->ReserveId, 101);
        QCOMPARE(probe.OwnList.Items.GetItem(10)->ReserveId, 110);
        QCOMPARE(probe.OwnList.Items.GetItem(11)->Title, std::string("T11"));
    }

    // A page without the drawing area, or without its end, is no list page
    // (a busy notice, a page cut short): the list keeps what it held. An
    // area without rows is an empty list.
    void aListWithoutItsAreaIsNoList_data()
    {
        // page is the raw text handed to the list parser. count is the number of items expected
        // afterwards.
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<int>("count");
        // The rows sit in a div with another id, so nothing is parsed and only the pre-seeded item
        // remains.
        QTest::newRow("other area") << QByteArray::fromStdString("<DIV ID=\"Other\">" + Row(0, "1", "1", "2") + "</DIV>") << 1;
        // The DrawArea opens and holds two rows but never closes. The count stays at the seeded 1,
        // not 2, so a cut-off page is not partly read.
        QTest::newRow("no end") << QByteArray::fromStdString("<DIV ID=\"DrawArea\">" + Row(0, "1", "1", "2") + Row(1, "2", "1", "2")) << 1;
        // A complete area with no rows replaces the list with an empty one.
        QTest::newRow("empty area") << QByteArray::fromStdString(ListPage("")) << 0;
    }
    void aListWithoutItsAreaIsNoList()
    {
        QFETCH(QByteArray, page);
        QFETCH(int, count);
        TXd91Probe probe;
        // Seeds one item so the test can tell an ignored page from a parsed one: 1 means
        // untouched, 0 means replaced by an empty list.
        probe.OwnList.Items.Add(std::make_unique<TDataRdRecReserveItem>());
        probe.ReceiveRecReserveList(page.toStdString());
        QCOMPARE(probe.OwnList.Items.Count(), count);
    }

    // Every cell is found by its whole marker wherever it stands: rows in
    // any order, arrays one after the other, a cell given twice (the first
    // counts), a marker inside a double-byte character ("ツ" is 83 63, its
    // second byte "c").
    void theListCellsAreFoundByTheirWholeMarker()
    {
        std::string rows;
        // Rows are written from index 11 down to 0. The items still land by index, so item 2 gets
        // id 202.
        for (int i = 11; i >= 0; --i)
            rows += Row(i, std::to_string(200 + i), "1", "2", "T" + std::to_string(i));
        std::string columns;
        // Indexes 12 and 13 are added only for columns c1, c3, c5, c6, c7 and c8, column by column
        // after all rows. Each array therefore appears in separate runs.
        for (int n : {1, 3, 5, 6, 7, 8}) {
            for (int i = 12; i <= 13; ++i) {
                const std::string k = "c" + std::to_string(n) + "[" + std::to_string(i) + "]=\"";
                // values is indexed by the column number n. Only entries 3, 5, 6, 7 and 8 are read
                // here; c1 uses 300 + i instead.
                const char* values[] = {"", "", "", "X", "", "CH", "2004/05/18", "09:00", "10:00"};
                // Traced for n = 3, i = 13: c3[13]="X13";. For n = 1, i = 12: c1[12]="312";.
                columns += k + (n == 1 ? std::to_string(300 + i) : std::string(values[n])) + (n == 3 ? std::to_string(i) : "") + "\";";
            }
        }
        // The page opens with a c3[0] whose value embeds text resembling a c1[1] marker. It closes
        // with a second c1[2]="999" inside the area, to check that the first assignment of a cell
        // is kept.
        std::string page = "<DIV ID=\"DrawArea\">\r\nc3[0]=\"ツ1[1]=\";\r\n" + rows + columns +
                           "c1[2]=\"999\";</DIV>\r\nfunction\tDrawData(){}\r\n";
        TXd91Probe probe;
        probe.ReceiveRecReserveList(page);
        // Fourteen items: the rows 0 to 11 plus the column-only indexes 12 and 13.
        QCOMPARE(probe.OwnList.Items.Count(), 14);
        QCOMPARE(probe.OwnList.Items.GetItem(0)->Title, std::string("ツ1[1]="));   // the first c3[0]
        QCOMPARE(probe.OwnList.Items.GetItem(0)->ReserveId, 200);
        QCOMPARE(probe.OwnList.Items.GetItem(1)->ReserveId, 201);   // not the "c1[1]" inside "ツ1[1]"
        QCOMPARE(probe.OwnList.Items.GetItem(1)->Title, std::string("T1"));
        QCOMPARE(probe.OwnList.Items.GetItem(2)->ReserveId, 202);   // not the later 999
        QCOMPARE(probe.OwnList.Items.GetItem(10)->ReserveId, 210);   // not taken for c1[1]
        // Item 13 exists only through the late column runs: id 313, title X13, channel CH, start
        // 2004/05/18 and stop 10:00.
        const TDataRdRecReserveItem& late = *probe.OwnList.Items.GetItem(13);
        QCOMPARE(late.ReserveId, 313);
        QCOMPARE(late.Title, std::string("X13"));
        QCOMPARE(late.Channel, std::string("CH"));
        QCOMPARE(late.DateTime.DateTimeStart.Day, 18);
        QCOMPARE(late.DateTime.DateTimeStop.Hour, 10);
    }

    // The page id is a number in a frame path. In these cases it is taken only when another frame
    // comes before it; the same path as the only frame leaves PageId at 0.
    void theFramePageGivesThePageId_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<int>("id");
        QTest::newRow("two frames") << QByteArray("<frame src=\"/reserve/m.htm\"><frame src=\"/reserve/812/reserve.htm\">") << 812;
        QTest::newRow("one frame") << QByteArray("<frame src=\"/reserve/812/reserve.htm\">") << 0;
    }
    void theFramePageGivesThePageId()
    {
        QFETCH(QByteArray, page);
        QFETCH(int, id);
        TXd91Probe probe;
        probe.ReceiveFrameCheck(page.toStdString());
        QCOMPARE(probe.PageId, id);
    }

    // The entry page's option arrays are read into the shared info, and its current values into
    // the driver's reservation item. The emulator entry sets each current value explicitly so that
    // every mapping can be checked.
    void theEntryPageFillsTheOptionSet()
    {
        TRecorderEmulator emu(TEmuGeneration::XD91);
        emu.Start();
        TEmuEntry e = Entry("ドラマ", "041日テレ", "毎月～金", 21, 0, 21, 54);
        e.Genre = "4";
        e.Folder = "1";
        e.BcMedia = "12";
        e.ChannelValue = "041";
        e.EncoderNo = 3;
        e.Priority = 1;
        e.Comment = "一行目\r\n二行目";
        e.Form = {{"bDvdAutoChapter", "10"}, {"MagicChapter", "1"}, {"bAutoChapter", "1"}, {"title_link", "1"}};
        emu.AddEntry(e);
        TRecorder rd(kEngineXD91, emu.Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveList(); }).finished, 1);
        // Clears the list fetch's requests so the counts below cover only the detail fetch.
        emu.ClearRequests();
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveDetail(0); }).finished, 1);
        // The detail pages are asked for as ?<entry id>&<position>. Index 0 becomes position 1.
        const std::string query = "?" + std::to_string(emu.Entries()[0].Id) + "&1";
        QCOMPARE(emu.CountRequests("/b_rsvinfo.htm" + query), 1);
        QCOMPARE(emu.CountRequests("/rsvinfo.htm" + query), 1);

        const TDataRdRecReserveInfo& info = rd.Info;
        const TDataRdRecReserveItem& item = *rd.Driver().RecReserveItem;
        QCOMPARE(info.Encode.Items.Count(), 3);
        QCOMPARE(info.Encode.Items.GetItem(2)->NameList, std::string("TS"));
        // The emulator's encoder number 3 comes back as encoder mode 2.
        QCOMPARE(item.Encoder, TRdEncodeMode(2));
        QCOMPARE(info.Folder.Items.Count(), 2);
        QCOMPARE(item.Folder, std::string("1"));
        QCOMPARE(info.Genre.Items.GetItem(3)->Mode, std::uint8_t(3));
        QCOMPARE(item.Genre, 4);
        QCOMPARE(info.BCMedhia.Items.Count(), 3);
        // Expected modes of the three broadcast-media options, in page order.
        const int media[] = {1, 6, 5};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(int(info.BCMedhia.Items.GetItem(i)->Mode), media[i]);
        // uva (2), uvd (2), bsd (2), then the line input.
        QCOMPARE(info.Channel.Items.Count(), 7);
        const int kinds[] = {1, 1, 5, 5, 6, 6, 3};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(int(info.Channel.Items.GetItem(i)->Mode), kinds[i]);
        // The first uvd channel: its value is "011", and its caption joins the value and the text
        // with a blank. The line-input option at the end has an empty caption.
        QCOMPARE(info.Channel.Items.GetItem(2)->Value, std::string("011"));
        QCOMPARE(info.Channel.Items.GetItem(2)->NameList, std::string("011 NHK"));
        QCOMPARE(info.Channel.Items.GetItem(6)->NameList, std::string());
        QCOMPARE(item.BCMedhiaStr, std::string("12"));
        QCOMPARE(item.ChannelStr, std::string("041"));
        QCOMPARE(info.DvdChapter.Items.GetItem(2)->Mode, std::uint8_t(2));
        // The form value bDvdAutoChapter=10 selects chapter mode 2. The add test below posts the
        // reverse mapping.
        QCOMPARE(item.DvdChChapter, TRdDvdChapterMode(2));
        QCOMPARE(info.RecPriority.Items.GetItem(2)->Mode, std::uint8_t(2));
        QCOMPARE(item.RecPriority, TRdRecPriority(1));
        QCOMPARE(item.MagicChapter, TRdOnOff(1));
        // The form's bAutoChapter=1 shows up as SilentCut. CM_Chapter is not in the entry's form,
        // so CmChapter stays 0.
        QCOMPARE(item.SilentCut, TRdOnOff(1));
        QCOMPARE(item.CmChapter, TRdOnOff(0));
        QCOMPARE(item.TitleLink, TRdOnOff(1));
        QCOMPARE(info.Rate.Items.Count(), 5);
        QCOMPARE(info.Rate.Items.GetItem(4)->Mode, std::uint8_t(44));   // DL
        QCOMPARE(info.Rate.Items.GetItem(2)->Mode, std::uint8_t(20));
        QCOMPARE(info.Audio.Items.GetItem(2)->Mode, std::uint8_t(2));
        QCOMPARE(info.Dvdr.Items.GetItem(1)->Mode, std::uint8_t(1));
        QCOMPARE(info.LineVoice.Items.GetItem(3)->Mode, std::uint8_t(3));
        QCOMPARE(item.Title, std::string("ドラマ"));
        QCOMPARE(item.Comment, std::string("一行目\r\n二行目"));
        // The repeating day text of this entry gives start mode 10, the same mode the
        // repeating-reservation test sets by hand.
        QCOMPARE(item.DateTime.DateTimeStart.Mode, std::uint8_t(10));
    }

    void currentValuesOutsideTheirListsChangeNothing()
    {
        TXd91Probe probe;
        TDataRdRecReserveItem& item = *probe.RecReserveItem;
        // Non-default presets, so that any overwrite by an out-of-range current value would show.
        item.RecPriority = 3;
        item.TitleLink = 1;
        item.DvdChChapter = 4;
        item.Encoder = 3;
        item.ChannelStr = "keep";
        probe.ReceiveRecReserveDetail(
            "var rec_priority_text    = new Array(\"最優先\",\"優先\");\r\n"
            "var rec_priority_value   = new Array(\"0\",\"1\");\r\n"
            "var rec_priority_current = 2;\r\n"
            "var t_link_text     = new Array(\"切\");\r\nvar t_link_value    = new Array(\"0\");\r\n"
            "var t_link_current  = -1;\r\n"
            "var dvdchapter_text    = new Array(\"切\");\r\nvar dvdchapter_value   = new Array(\"0\");\r\n"
            "var dvdchapter_current = 7;\r\n"
            "var encoder           = 5;\r\n"
            "var bcmedia_text    = new Array(\"地上\");\r\nvar bcmedia_value   = new Array(\r\n\t\"0\"\r\n);\r\n"
            "var recinfo_input_line = 10;\r\nvar recinfo_channel_no = 1;\r\n");
        QCOMPARE(item.RecPriority, TRdRecPriority(3));
        QCOMPARE(item.TitleLink, TRdOnOff(1));
        QCOMPARE(item.DvdChChapter, TRdDvdChapterMode(4));
        QCOMPARE(item.Encoder, TRdEncodeMode(3));
        // An input that no medium has sets the medium text only.
        QCOMPARE(item.BCMedhiaStr, std::string("10"));
        QCOMPARE(item.ChannelStr, std::string("keep"));
        QCOMPARE(probe.OwnInfo.BCMedhia.Items.Count(), 1);
        QCOMPARE(int(probe.OwnInfo.BCMedhia.Items.GetItem(0)->Mode), 1);
    }

    void theCurrentChannelIsMatchedExactlyFirst_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<QByteArray>("channel");
        // number is recinfo_channel_no, and channel is the expected ChannelStr. "1" must match the
        // exact "1" even though "12" comes first and starts with it.
        QTest::newRow("exact after a longer one") << QByteArray("1") << QByteArray("1");
        // The input line is 10 only in this row. No channel equals "10", so the first one starting
        // with it, "101", is chosen.
        QTest::newRow("prefix") << QByteArray("10") << QByteArray("101");
        QTest::newRow("empty takes the first") << QByteArray("") << QByteArray("12");
        // "5" matches nothing and leaves the preset "old".
        QTest::newRow("none") << QByteArray("5") << QByteArray("old");
    }
    void theCurrentChannelIsMatchedExactlyFirst()
    {
        QFETCH(QByteArray, number);
        QFETCH(QByteArray, channel);
        TXd91Probe probe;
        probe.RecReserveItem->ChannelStr = "old";
        probe.ReceiveRecReserveDetail(
            "var bcmedia_text    = new Array(\"地上\",\"BS\");\r\n"
            "var bcmedia_value   = new Array(\r\n\t\"0\",\r\n\t\"10\"\r\n);\r\n"
            "var uva_ch_text    = new Array(\"12ch\",\"1ch\");\r\n"
            "var uva_ch_value   = new Array(\r\n\t\"12\",\r\n\t\"1\"\r\n);\r\n"
            "var bsd_ch_text    = new Array(\"BS1\");\r\n"
            "var bsd_ch_value   = new Array(\r\n\t\"101\"\r\n);\r\n"
            "var recinfo_input_line = " + std::string(number == "10" ? "10" : "0") +
            ";\r\nvar recinfo_channel_no = " + number.toStdString() + ";\r\n");
        QCOMPARE(QByteArray::fromStdString(probe.RecReserveItem->ChannelStr), channel);
    }

    void arrayPiecesAreRecordValues()
    {
        TXd91Probe probe;
        // Genre has three captions but only two values. Audio comes from the amode arrays, and no
        // aspect arrays are given.
        probe.ReceiveRecReserveDetail(
            "var genre_text    = new Array(\"A&cB\", \"アニメ\", \"x\");\r\n"
            "var genre_value   = new Array(\"1\",\"2\");\r\n"
            "var amode_text    = new Array(\"M1\", \"M2\");\r\n"
            "var amode_value   = new Array(\"0\",\"1\");\r\n");
        const auto& genres = probe.OwnInfo.Genre.Items;
        QCOMPARE(genres.Count(), 3);
        // "&c" inside a caption comes back as a comma.
        QCOMPARE(genres.GetItem(0)->NameInfo, std::string("A,B"));
        // A blank after the comma stays in the piece: containment still finds
        // the genre, an exact caption does not match.
        QCOMPARE(genres.GetItem(1)->NameInfo, std::string(" アニメ"));
        QCOMPARE(int(genres.GetItem(1)->Mode), 3);
        // The third genre has no value at its position, so its Value is empty.
        QCOMPARE(genres.GetItem(2)->Value, std::string());
        QCOMPARE(int(probe.OwnInfo.Audio.Items.GetItem(1)->Mode), 0);
        // A missing array gives one option with an empty caption.
        QCOMPARE(probe.OwnInfo.Aspect.Items.Count(), 1);
        QCOMPARE(probe.OwnInfo.Aspect.Items.GetItem(0)->NameInfo, std::string());
    }

    // An add reads the list, then the entry page for a new entry, then posts the form and rereads
    // the program page. The body must match field for field, in a fixed order.
    void anAddPostsTheEntryFormExactly()
    {
        TRecorderEmulator emu(TEmuGeneration::XD91);
        emu.Start();
        emu.AddEntry(Entry("ドラマ", "4日テレ", "2004/05/17", 21, 0, 21, 54));
        TRecorder rd(kEngineXD91, emu.Port());
        // GetRdInfo fetches the page id and the list first. Clearing afterwards leaves only the
        // add's own requests.
        QCOMPARE(rd.Run([&] { rd.Rd.GetRdInfo(); }).finished, 1);
        emu.ClearRequests();
        TDataRdRecReserveItem item;
        item.Execution = true;
        item.Title = "朝のニュース";
        item.ChannelStr = "4";
        item.BCMedhiaStr = "0";
        item.Genre = 4;
        SetOneTime(item, 2004, 5, 17, 9, 5, 9, 55);
        // Encoder 1 is posted as enc_type=2, one above, as the detail test mapped number 3 to mode
        // 2.
        item.Encoder = 1;
        item.RecRate = 20;
        item.RecAudio = 1;
        item.RecDvdr = 2;
        item.Aspect = 1;
        item.HighRateSaved = true;
        item.SilentCut = 1;
        item.Folder = "1";
        item.DvdChChapter = 2;
        item.AudioLine = 3;
        item.TitleLink = 1;
        // AutoDel true is posted as auto_delete=254 in the body below.
        item.AutoDel = true;
        item.SportExt = 2;
        item.RecPriority = 1;
        item.MagicChapter = 1;
        item.Comment = "一行目\r\n二行目";
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(rd.Run([&] { rd.Rd.AddRecReserve(item); }).finished, 1);
        QVERIFY(clock.elapsed() >= 100);   // the pause before the post

        std::vector<std::string> targets;
        for (const auto& r : emu.Requests())
            targets.push_back(r.Target);
        // The new entry is asked for with id 0 at position 2, one past the single existing entry.
        const std::string id = std::to_string(emu.PageId());
        QCOMPARE(targets, (std::vector<std::string>{"/reserve/b_rsv.htm", "/program/" + id + "/program.htm",
                                                    "/reserve/" + id + "/b_rsvinfo.htm?0&2", "/reserve/" + id + "/rsvinfo.htm?0&2",
                                                    "/program/" + id + "/entry.htm", "/program/" + id + "/program.htm"}));
        const testhelpers::TEmuRequest* post = LastPost(emu);
        QVERIFY(post);
        // Title and comment are percent-encoded bytes, with CRLF sent as %0D%0A. With option lists
        // present, edge_left follows lVoice.
        QCOMPARE(post->Body,
                 std::string("Decode=S&bExec=ON&title_name=%92%A9%82%CC%83%6A%83%85%81%5B%83%58"
                             "&detail=%88%EA%8D%73%96%DA%0D%0A%93%F1%8D%73%96%DA&genre=4&enc_type=2&channel_list=4"
                             "&broadcast=0&maiyoubi_type=0&date=2004%2F05%2F17%28%8C%8E%29&start_hour=9&start_minute=5"
                             "&end_hour=9&end_minute=55&disc=0&folder=1&vrate=20&amode=1&sport_ext=2&title_link=1"
                             "&auto_delete=254&dvdr=2&lVoice=3&edge_left=0&aspect=1&bDvdAutoChapter=10&bVPerform=1"
                             "&bAutoChapter=1&rec_priority=1&MagicChapter=1&CM_Chapter=0&channel_no=4&dtv_sid=0"
                             "&dtv_nid=0&net_link=0&sport_ext_submit=1&title_link_submit=1&end_form=0"));
        // The reread list now holds the emulator's old entry and the new one at index 1.
        QCOMPARE(rd.List.Items.Count(), 2);
        QCOMPARE(rd.Entry(1).Title, std::string("朝のニュース"));
        // The list shows the channel caption of the entry page, blank included.
        QCOMPARE(rd.Entry(1).Channel, std::string("4 日テレ"));
        QCOMPARE(rd.Entry(1).Encoder, TRdEncodeMode(1));
        QCOMPARE(rd.Entry(1).RecPriority, TRdRecPriority(1));
        QVERIFY(rd.Entry(1).ReserveId > 0);
    }

    // No entries and no earlier info fetch, so the entry page offers no option lists. Start and
    // stop carry mode 10 with hours only.
    void aRepeatingReservationPostsItsCode()
    {
        TRecorderEmulator emu(TEmuGeneration::XD91);
        emu.Start();
        TRecorder rd(kEngineXD91, emu.Port());
        TDataRdRecReserveItem item;
        item.Title = "帯";
        item.ChannelStr = "1";
        item.BCMedhiaStr = "0";
        item.DateTime.DateTimeStart.SetMode(10);
        item.DateTime.DateTimeStart.Hour = 6;
        item.DateTime.DateTimeStop.SetMode(10);
        item.DateTime.DateTimeStop.Hour = 7;
        QCOMPARE(rd.Run([&] { rd.Rd.AddRecReserve(item); }).finished, 1);
        // The new entry of an empty list is asked for with id 0 at position 1.
        QCOMPARE(emu.CountRequests("/b_rsvinfo.htm?0&1"), 1);
        const testhelpers::TEmuRequest* post = LastPost(emu);
        QVERIFY(post);
        // Mode 10 posts maiyoubi_type=1 and the date field "9" instead of a calendar date.
        QCOMPARE(post->Field("maiyoubi_type"), std::string("1"));
        QCOMPARE(post->Field("date"), std::string("9"));
        // Without option lists every option field is left out; edge_left once.
        QVERIFY(!post->HasField("rec_priority"));
        QVERIFY(!post->HasField("enc_type"));
        // auto_delete is still posted, as 0, although every option field is absent.
        QCOMPARE(post->Field("auto_delete"), std::string("0"));
        int edges = 0;
        for (const auto& f : post->Form)
            edges += f.first == "edge_left" ? 1 : 0;
        QCOMPARE(edges, 1);
        // With no option lists, edge_left takes the place directly after auto_delete. The add test
        // shows it after lVoice when lists exist.
        for (size_t i = 0; i < post->Form.size(); ++i)
            if (post->Form[i].first == "edge_left")
                QCOMPARE(post->Form[i - 1].first, std::string("auto_delete"));   // its first place
        // The list reread after the post holds the one new entry, still with mode 10.
        QCOMPARE(rd.List.Items.Count(), 1);
        QCOMPARE(int(rd.Entry(0).DateTime.DateTimeStart.Mode), 10);
    }

    void aChangeWritesTheSelectedEntry()
    {
        TRecorderEmulator emu(TEmuGeneration::XD91);
        emu.Start();
        // Each emulator entry gets a channel value so that its detail page can select a current
        // channel.
        emu.AddEntry(Entry("一", "1NHK", "2004/05/17", 7, 0, 8, 0)).ChannelValue = "1";
        emu.AddEntry(Entry("二", "4日テレ", "2004/05/18", 9, 0, 10, 0)).ChannelValue = "4";
        TRecorder rd(kEngineXD91, emu.Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveList(); }).finished, 1);
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveDetail(1); }).finished, 1);
        TDataRdRecReserveItem item;
        // Copies the driver's item read from entry 1's page, then changes only the title and the
        // rate.
        item.Assign(*rd.Driver().RecReserveItem);
        item.Title = "二改";
        item.RecRate = 20;   // the entry page gives no rate: the reservation's is posted
        emu.ClearRequests();
        QCOMPARE(rd.Run([&] { rd.Rd.ChangeRecReserve(1, item); }).finished, 1);
        // The change reads the list again and selects and checks its entry
        // by id before the one post.
        const std::string id = std::to_string(emu.PageId());
        // The second entry is position 2, with its real id in place of the 0 an add uses.
        const std::string entry = "?" + std::to_string(emu.Entries()[1].Id) + "&2";
        std::vector<std::string> targets;
        for (const auto& r : emu.Requests())
            targets.push_back(r.Method + " " + r.Target);
        QCOMPARE(targets, (std::vector<std::string>{"GET /reserve/b_rsv.htm", "GET /program/" + id + "/program.htm",
                                                    "GET /reserve/" + id + "/b_rsvinfo.htm" + entry,
                                                    "GET /reserve/" + id + "/rsvinfo.htm" + entry,
                                                    "POST /program/" + id + "/entry.htm",
                                                    "GET /program/" + id + "/program.htm"}));
        // Unlike the add body, this one has no channel_list, broadcast, folder or channel_no
        // fields. genre=1, enc_type=1 and rec_priority=2 come from the entry page's current
        // values.
        QCOMPARE(LastPost(emu)->Body,
                 std::string("Decode=S&bExec=ON&title_name=%93%F1%89%FC&genre=1&enc_type=1&maiyoubi_type=0"
                             "&date=2004%2F05%2F18%28%89%CE%29&start_hour=9&start_minute=0&end_hour=10&end_minute=0"
                             "&disc=0&vrate=20&amode=0&sport_ext=0&title_link=0&auto_delete=0&dvdr=0&lVoice=0"
                             "&edge_left=0&aspect=0&bDvdAutoChapter=0&bVPerform=0&bAutoChapter=0&rec_priority=2"
                             "&MagicChapter=0&CM_Chapter=0&dtv_sid=0&dtv_nid=0&net_link=0&sport_ext_submit=1"
                             "&title_link_submit=1&end_form=0"));
        // Only the selected emulator entry is rewritten; the first keeps its title.
        QCOMPARE(emu.Entries()[1].Title, std::string("二改"));
        QCOMPARE(emu.Entries()[0].Title, std::string("一"));
        QCOMPARE(rd.Entry(1).Title, std::string("二改"));
    }

    void thereIsNoMailCommand()
    {
        // Built without an emulator port, since no request is expected.
        TRecorder rd(kEngineXD91);
        std::string text;
        rd.Rd.MakeMailCommand(TDataRdRecReserveItem(), text);
        // The XD91 driver leaves the mail command text empty.
        QCOMPARE(text, std::string());
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because a Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(TestGetRdXD91)
#include "test_getrdxd91.moc"
