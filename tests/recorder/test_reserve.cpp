// Reservations: the record in a reservation file, defaults and damaged
// values, the owning list with its events, numbered sections and the
// look-ups through the recorder lists.
#include <QtTest>

#include <string>
#include <vector>

#include "helpers/SectionText.h"
#include "platform/Clock.h"
#include "recorder/DataRdRecReserve.h"
#include "support/StringListEx.h"
#include "support/StringListKey.h"

namespace {

using testhelpers::FileText;
using testhelpers::KeyFromText;
using testhelpers::Qb;

// The comma, the ampersand, the literal "&c", the CRLF and the "&d" all need escaping. The
// expected saved line shows ',' as "&c", '&' as "&a" and CRLF as "&d".
const char* const kComment = "一行目, with a comma & an ampersand &c\r\n二行目&d";

// Sets every field to a value other than its default, including MagicChapter, CmChapter and
// ReserveId, which the record file does not store.
void Fill(TDataRdRecReserveItem& r)
{
    r.Execution = true;
    r.Title = "ニュース,特集&再";
    r.Channel = "ＮＨＫ";
    r.ChannelStr = "011";
    r.BCMedhiaStr = "2";
    // The start and stop cross midnight, and only the start gets a repeat mode. The saved lines
    // show Mode=10 for the start and Mode=0 for the stop.
    r.DateTime.DateTimeStart = TDataRdRecReserveDateTimeEx(2004, 1, 5, 23, 30);
    r.DateTime.DateTimeStart.SetMode(10);
    r.DateTime.DateTimeStop = TDataRdRecReserveDateTimeEx(2004, 1, 6, 0, 30);
    // Fields stored by name are written through their tables: RecMedia 2 as AB面, RecRate 20 as
    // MN5.0, RecAudio 1 as M2, RecDvdr 2 as Sub, AudioLine 2 as Right, DvdChChapter 3 as 15 and
    // Encoder 2 as TS1.
    r.RecMedia = 2;
    r.RecRate = 20;
    r.RecAudio = 1;
    r.RecDvdr = 2;
    r.Genre = 7;
    r.Comment = kComment;
    r.HighRateSaved = true;
    r.SilentCut = 1;
    r.CmChapter = 1;
    r.Aspect = 1;
    r.ChapterMultiVoice = 1;
    r.Folder = "ドラマ";
    r.AudioLine = 2;
    r.DvdChChapter = 3;
    r.MagicChapter = 1;
    r.TitleLink = 1;
    r.Encoder = 2;
    r.ReserveId = 77;
    r.RecPriority = 4;
    r.AutoDel = true;
    r.SportExt = 3;
}

// Compares only the fields the record file stores. MagicChapter, CmChapter, ReserveId and the
// occurrence list are left out.
void CheckSameStored(const TDataRdRecReserveItem& a, const TDataRdRecReserveItem& b)
{
    QCOMPARE(a.Execution, b.Execution);
    QCOMPARE(Qb(a.Title), Qb(b.Title));
    QCOMPARE(Qb(a.Channel), Qb(b.Channel));
    QCOMPARE(Qb(a.ChannelStr), Qb(b.ChannelStr));
    QCOMPARE(Qb(a.BCMedhiaStr), Qb(b.BCMedhiaStr));
    QCOMPARE(a.DateTime.DateTimeStart.Compare(b.DateTime.DateTimeStart), 0);
    QCOMPARE(a.DateTime.DateTimeStop.Compare(b.DateTime.DateTimeStop), 0);
    QCOMPARE(int(a.DateTime.DateTimeStart.Mode), int(b.DateTime.DateTimeStart.Mode));
    QVERIFY(a.DateTime.DateTimeStart.Weekdays == b.DateTime.DateTimeStart.Weekdays);
    QCOMPARE(int(a.RecMedia), int(b.RecMedia));
    QCOMPARE(int(a.RecRate), int(b.RecRate));
    QCOMPARE(int(a.RecAudio), int(b.RecAudio));
    QCOMPARE(int(a.RecDvdr), int(b.RecDvdr));
    QCOMPARE(a.Genre, b.Genre);
    QCOMPARE(Qb(a.Comment), Qb(b.Comment));
    QCOMPARE(a.HighRateSaved, b.HighRateSaved);
    QCOMPARE(int(a.SilentCut), int(b.SilentCut));
    QCOMPARE(int(a.Aspect), int(b.Aspect));
    QCOMPARE(int(a.ChapterMultiVoice), int(b.ChapterMultiVoice));
    QCOMPARE(Qb(a.Folder), Qb(b.Folder));
    QCOMPARE(int(a.AudioLine), int(b.AudioLine));
    QCOMPARE(int(a.DvdChChapter), int(b.DvdChChapter));
    QCOMPARE(int(a.TitleLink), int(b.TitleLink));
    QCOMPARE(int(a.Encoder), int(b.Encoder));
    QCOMPARE(int(a.RecPriority), int(b.RecPriority));
    QCOMPARE(a.AutoDel, b.AutoDel);
    QCOMPARE(int(a.SportExt), int(b.SportExt));
}

}  // namespace

class TestReserve : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void savedSectionIsExact();
    void fileRoundTrip();
    void defaultsOfMissingKeys();
    void damagedValues_data();
    void damagedValues();
    void assignAndAssignBasic();
    void addExpandsAndAnnounces();
    void clearAnnouncesThenFrees();
    void sparseAndHugeCounts_data();
    void sparseAndHugeCounts();
    void missingListSection();
    void lookUpsThroughTheRecorderLists();
};

// Pinning the clock gives Add and Expand a fixed week to compute occurrences in.
void TestReserve::init()
{
    platform::TLocalTime now;
    now.Year = 2004;
    now.Month = 1;
    now.Day = 5;
    now.Hour = 10;
    platform::SetNowForTest(now);   // Monday 5 January 2004, 10:00
}

// Resetting both the clock and the lists provider keeps one test's state from reaching the next.
void TestReserve::cleanup()
{
    platform::ClearNowForTest();
    SetRdReserveListsProvider(nullptr);
}

void TestReserve::savedSectionIsExact()
{
    TDataRdRecReserveItem r;
    Fill(r);
    TStringListEx lines;
    QVERIFY(r.SaveToList(lines));
    // Keys come in a fixed order, e.g. AutoDel before TitleLink. Genre and RecPriority are written
    // as numbers, the other options by name, and true switches as 1. MagicChapter, CmChapter and
    // ReserveId get no line.
    const std::vector<std::string> expected = {
        "Execution=1",
        "Title=ニュース,特集&再",
        "Channel=ＮＨＫ",
        "ChannelStr=011",
        "BCMedhiaStr=2",
        "DateTimeStart=Mode=10,Yer=2004,Mon=1,Day=5,Hou=23,Min=30",
        "DateTimeStop=Mode=0,Yer=2004,Mon=1,Day=6,Hou=0,Min=30",
        "RecMedia=AB面",
        "RecRate=MN5.0",
        "RecAudio=M2",
        "RecDvdr=Sub",
        "Genre=7",
        "Comment=一行目&c with a comma &a an ampersand &ac&d二行目&ad",
        "HighRateSaved=1",
        "SilentCut=ON",
        "Aspect=16:9",
        "ChapterMultiVoice=ON",
        "Folder=ドラマ",
        "AudioLine=Right",
        "DvdChChapter=15",
        "Encoder=TS1",
        "RecPriority=4",
        "AutoDel=1",
        "TitleLink=ON",
        "SportExt=3",
    };
    // Comparing the whole vector checks the set of keys and their order as well as the values.
    QCOMPARE(lines.Lines(), expected);
}

void TestReserve::fileRoundTrip()
{
    TDataRdRecReserve list;
    auto one = std::make_unique<TDataRdRecReserveItem>();
    Fill(*one);
    list.Items.Add(std::move(one));
    auto two = std::make_unique<TDataRdRecReserveItem>();
    two->Title = "二件目";
    two->Comment = "a\r\n\r\nb,";
    list.Items.Add(std::move(two));

    TStringListKey key;
    // The header section carries Count, and each record goes into a section named after the header
    // plus "_" and its index, starting at 0.
    QVERIFY(list.SaveToKey(key, "Living"));
    const std::string text = FileText(key);
    // rfind at position 0 is a test that the text starts with this header.
    QVERIFY(text.rfind("[Living]\r\nCount=2\r\n[Living_0]\r\n", 0) == 0);
    // A false Execution is still written as 0, while empty texts are left out.
    QVERIFY(text.find("[Living_1]\r\nExecution=0\r\nTitle=二件目\r\n") != std::string::npos);

    TDataRdRecReserve back;
    TStringListKey read = KeyFromText(text);
    // The lower-case name still finds "[Living]" and its numbered sections.
    QVERIFY(back.LoadFromKey(read, "living"));
    QCOMPARE(back.Items.Count(), 2);
    // An empty folder is not stored and reads back as the root folder.
    QVERIFY(text.find("Folder=\r\n") == std::string::npos);
    QCOMPARE(Qb(back.Items.GetItem(1)->Folder), Qb("ルート"));
    // Clearing the folder name read back lets CheckSameStored compare against the original empty
    // folder.
    back.Items.GetItem(1)->Folder.clear();
    CheckSameStored(*back.Items.GetItem(0), *list.Items.GetItem(0));
    CheckSameStored(*back.Items.GetItem(1), *list.Items.GetItem(1));
    QCOMPARE(Qb(back.Items.GetItem(0)->Comment), Qb(kComment));
    QCOMPARE(Qb(back.Items.GetItem(1)->Comment), QByteArray("a\r\n\r\nb,"));
    // Not stored: come back as 0.
    QCOMPARE(int(back.Items.GetItem(0)->MagicChapter), 0);
    QCOMPARE(int(back.Items.GetItem(0)->CmChapter), 0);
    QCOMPARE(back.Items.GetItem(0)->ReserveId, 0);
    // Parsing and rewriting the file keeps the text byte for byte.
    QCOMPARE(Qb(FileText(read)), Qb(text));
}

void TestReserve::defaultsOfMissingKeys()
{
    TDataRdRecReserveItem empty;
    TStringListEx lines;
    empty.SaveToList(lines);
    // A default record writes no line for an empty Folder, Comment or Title.
    QCOMPARE(lines.IndexOfName("Folder"), -1);
    QCOMPARE(lines.IndexOfName("Comment"), -1);
    QCOMPARE(lines.IndexOfName("Title"), -1);

    TDataRdRecReserveItem r;
    Fill(r);
    r.LoadFromList(TStringListEx());
    // Kept: texts, Execution, Genre, switches and SportExt.
    QVERIFY(r.Execution);
    QCOMPARE(Qb(r.Title), Qb("ニュース,特集&再"));
    QCOMPARE(Qb(r.Comment), Qb(kComment));
    QCOMPARE(r.Genre, 7);
    QVERIFY(r.HighRateSaved);
    QVERIFY(r.AutoDel);
    QCOMPARE(int(r.SportExt), 3);
    // Reset: options by name to their fallback, Folder, RecPriority.
    QCOMPARE(int(r.RecMedia), 0);
    QCOMPARE(int(r.RecRate), 0);
    QCOMPARE(int(r.Encoder), 0);
    QCOMPARE(int(r.TitleLink), 0);
    QCOMPARE(Qb(r.Folder), Qb("ルート"));
    QCOMPARE(int(r.RecPriority), 0);
}

// Each row loads one line into a record preset with SportExt 3 and RecPriority 2. Keys absent from
// the line still act: RecPriority and Encoder reset to 0, and SportExt stays 3.
void TestReserve::damagedValues_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("recPriority");
    QTest::addColumn<int>("sportExt");
    QTest::addColumn<int>("encoder");
    QTest::addColumn<int>("mode");
    QTest::newRow("priority above its table") << QByteArray("RecPriority=9") << 0 << 3 << 0 << 0;
    QTest::newRow("negative priority") << QByteArray("RecPriority=-1") << 0 << 3 << 0 << 0;
    // "User" is the priority name for code 4, but the key only takes numbers 0 to 4, so it becomes
    // 0.
    QTest::newRow("priority not a number") << QByteArray("RecPriority=User") << 0 << 3 << 0 << 0;
    QTest::newRow("priority in table") << QByteArray("RecPriority=3") << 3 << 3 << 0 << 0;
    // SportExt accepts only 0 to 4; 5 and 300 both give 0.
    QTest::newRow("sport extension above its table") << QByteArray("SportExt=5") << 0 << 0 << 0 << 0;
    QTest::newRow("sport extension 300") << QByteArray("SportExt=300") << 0 << 0 << 0 << 0;
    QTest::newRow("sport extension in table") << QByteArray("SportExt=4") << 0 << 4 << 0 << 0;
    // The encoder name look-up is case sensitive: "ts1" gives 0, while "VR" gives 4.
    QTest::newRow("encoder name in other case") << QByteArray("Encoder=ts1") << 0 << 3 << 0 << 0;
    QTest::newRow("encoder name") << QByteArray("Encoder=VR") << 0 << 3 << 4 << 0;
    // Repeat mode 99 is rejected and gives 0, while 11 is kept.
    QTest::newRow("repeat mode 99")
        << QByteArray("DateTimeStart=Mode=99,Yer=2004,Mon=1,Day=1,Hou=1,Min=0") << 0 << 3 << 0 << 0;
    QTest::newRow("repeat mode 11")
        << QByteArray("DateTimeStart=Mode=11,Yer=2004,Mon=1,Day=1,Hou=1,Min=0") << 0 << 3 << 0 << 11;
    // All-zero dates still load and leave the repeat mode at 0.
    QTest::newRow("zero dates") << QByteArray("DateTimeStart=Mode=0,Yer=0,Mon=0,Day=0,Hou=0,Min=0") << 0
                                << 3 << 0 << 0;
}

void TestReserve::damagedValues()
{
    QFETCH(QByteArray, line);
    QFETCH(int, recPriority);
    QFETCH(int, sportExt);
    QFETCH(int, encoder);
    QFETCH(int, mode);
    TDataRdRecReserveItem r;
    r.SportExt = 3;
    r.RecPriority = 2;
    TStringListEx lines(std::vector<std::string>{line.toStdString()});
    // LoadFromList returns true for every row, damaged values included.
    QVERIFY(r.LoadFromList(lines));
    QCOMPARE(int(r.RecPriority), recPriority);
    QCOMPARE(int(r.SportExt), sportExt);
    QCOMPARE(int(r.Encoder), encoder);
    QCOMPARE(int(r.DateTime.DateTimeStart.Mode), mode);
}

void TestReserve::assignAndAssignBasic()
{
    TDataRdRecReserveItem src;
    Fill(src);
    // Expanding over 5 to 12 January with repeat mode 10 gives five occurrences.
    src.DateTime.Expand(TDateTimeCtrl(2004, 1, 5, 0, 0, 0), TDateTimeCtrl(2004, 1, 12, 0, 0, 0));
    QCOMPARE(src.DateTime.Items.Count(), 5);

    TDataRdRecReserveItem copy;
    // Assign copies the stored fields together with MagicChapter and CmChapter, but not ReserveId
    // or the expanded occurrences.
    copy.Assign(src);
    CheckSameStored(copy, src);
    QCOMPARE(int(copy.MagicChapter), 1);
    QCOMPARE(int(copy.CmChapter), 1);
    QCOMPARE(copy.ReserveId, 0);
    QCOMPARE(copy.DateTime.Items.Count(), 0);

    TDataRdRecReserveItem basic;
    // AssignBasic copies Execution, Title, Channel, Encoder and the start's repeat mode, but
    // leaves ChannelStr, Comment and RecRate at their defaults.
    basic.AssignBasic(src);
    QVERIFY(basic.Execution);
    QCOMPARE(Qb(basic.Title), Qb(src.Title));
    QCOMPARE(Qb(basic.Channel), Qb(src.Channel));
    QCOMPARE(int(basic.Encoder), 2);
    QCOMPARE(int(basic.DateTime.DateTimeStart.Mode), 10);
    QCOMPARE(Qb(basic.ChannelStr), QByteArray());
    QCOMPARE(Qb(basic.Comment), QByteArray());
    QCOMPARE(int(basic.RecRate), 0);
}

void TestReserve::addExpandsAndAnnounces()
{
    TDataRdRecReserveItems items;
    std::vector<std::vector<TDataRdRecReserveItem*>> added;
    // OnAdd receives the list itself and the records just added.
    items.OnAdd = [&](TDataRdRecReserveItems* sender, TDataRdRecReserveItemsEx* payload) {
        QCOMPARE(sender, &items);
        added.emplace_back(payload->begin(), payload->end());
    };
    auto r = std::make_unique<TDataRdRecReserveItem>();
    r->DateTime.DateTimeStart = TDataRdRecReserveDateTimeEx(2003, 6, 1, 10, 0);
    // A repeat mode of 8 starting in June 2003 yields seven occurrences once added: the 5th to the
    // 11th of the pinned January week.
    r->DateTime.DateTimeStart.SetMode(8);
    r->DateTime.DateTimeStop = TDataRdRecReserveDateTimeEx(2003, 6, 1, 11, 0);
    TDataRdRecReserveItem* raw = r.get();
    // Add takes ownership and returns the stored record's pointer.
    QCOMPARE(items.Add(std::move(r)), raw);
    QCOMPARE(raw->DateTime.Items.Count(), 7);
    QCOMPARE(raw->DateTime.Items.GetItem(0)->Start.Day, 5);
    QCOMPARE(raw->DateTime.Items.GetItem(6)->Start.Day, 11);
    QCOMPARE(int(added.size()), 1);
    QCOMPARE(added[0], std::vector<TDataRdRecReserveItem*>{raw});

    // A one-time reservation of another week has no occurrence this week.
    auto once = std::make_unique<TDataRdRecReserveItem>();
    once->DateTime.DateTimeStart = TDataRdRecReserveDateTimeEx(2003, 12, 29, 20, 0);
    once->DateTime.DateTimeStart.SetMode(0);
    once->DateTime.DateTimeStop = TDataRdRecReserveDateTimeEx(2003, 12, 29, 21, 0);
    QCOMPARE(items.Add(std::move(once))->DateTime.Items.Count(), 0);
    // OnAdd still fires for a record without occurrences.
    QCOMPARE(int(added.size()), 2);
}

void TestReserve::clearAnnouncesThenFrees()
{
    QByteArray log;
    std::vector<TDataRdRecReserveItem*> deleted;
    TDataRdRecReserveItems items;   // after what its events write to
    std::vector<TDataRdRecReserveItem*> order;
    for (int i = 0; i < 3; ++i) order.push_back(items.Add(std::make_unique<TDataRdRecReserveItem>()));
    // OnDelete runs before the records are freed and receives all of them in list order.
    items.OnDelete = [&](TDataRdRecReserveItems*, TDataRdRecReserveItemsEx* payload) {
        log += "delete;";
        deleted.assign(payload->begin(), payload->end());
        QCOMPARE(items.Count(), 3);   // still there while announced
    };
    items.OnClear = [&](TDataRdRecReserveItems* sender) {
        QCOMPARE(sender, &items);
        log += "clear;";
    };
    items.Clear();
    // Clearing announces the deletion first and the clear second.
    QCOMPARE(log, QByteArray("delete;clear;"));
    QCOMPARE(deleted, order);
    QCOMPARE(items.Count(), 0);
    // Unhooking keeps this handler, which expects three records, from running when the destructor
    // clears the list at scope end.
    items.OnDelete = nullptr;

    TDataRdRecReserveItems quiet;
    quiet.Add(std::make_unique<TDataRdRecReserveItem>());
    // Clearing with no handlers set simply empties the list.
    quiet.Clear();
    QCOMPARE(quiet.Count(), 0);

    // The destructor clears (and announces) too.
    QByteArray destroyed;
    {
        TDataRdRecReserveItems dying;
        dying.Add(std::make_unique<TDataRdRecReserveItem>());
        dying.OnClear = [&](TDataRdRecReserveItems*) { destroyed += "clear"; };
    }
    QCOMPARE(destroyed, QByteArray("clear"));
}

void TestReserve::sparseAndHugeCounts_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("titles");
    QTest::newRow("Count 3, sections 0 and 2")
        << QByteArray("[R]\r\nCount=3\r\n[R_0]\r\nTitle=a\r\n[R_2]\r\nTitle=c\r\n") << QByteArray("a,c");
    QTest::newRow("huge Count")
        << QByteArray("[R]\r\nCount=2000000000\r\n[R_1]\r\nTitle=b\r\n[R_0]\r\nTitle=a\r\n") << QByteArray("a,b");
    QTest::newRow("sections beyond Count ignored")
        << QByteArray("[R]\r\nCount=1\r\n[R_0]\r\nTitle=a\r\n[R_1]\r\nTitle=b\r\n") << QByteArray("a");
    QTest::newRow("names that are no index")
        << QByteArray("[R]\r\nCount=20\r\n[R_01]\r\nTitle=x\r\n[R_1x]\r\nTitle=y\r\n[R_-1]\r\nTitle=z\r\n"
                      "[R_10]\r\nTitle=ten\r\n")
        << QByteArray("ten");
    // A negative or missing Count loads nothing, yet loading still reports success.
    QTest::newRow("negative Count") << QByteArray("[R]\r\nCount=-5\r\n[R_0]\r\nTitle=a\r\n") << QByteArray();
    QTest::newRow("no Count") << QByteArray("[R]\r\n[R_0]\r\nTitle=a\r\n") << QByteArray();
}

void TestReserve::sparseAndHugeCounts()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, titles);
    TStringListKey key = KeyFromText(file.toStdString());
    TDataRdRecReserve list;
    int announced = 0;
    list.Items.OnAdd = [&](TDataRdRecReserveItems*, TDataRdRecReserveItemsEx*) { ++announced; };
    QVERIFY(list.LoadFromKey(key, "R"));
    QByteArray got;
    for (int i = 0; i < list.Items.Count(); ++i) got += (i ? "," : "") + Qb(list.Items.GetItem(i)->Title);
    QCOMPARE(got, titles);
    // OnAdd fires once for each record loaded.
    QCOMPARE(announced, list.Items.Count());
}

void TestReserve::missingListSection()
{
    TDataRdRecReserve list;
    list.Items.Add(std::make_unique<TDataRdRecReserveItem>());
    int cleared = 0;
    list.Items.OnClear = [&](TDataRdRecReserveItems*) { ++cleared; };
    // Numbered section R_0 exists, but header [R] does not.
    TStringListKey key = KeyFromText("[Other]\r\nCount=1\r\n[R_0]\r\nTitle=a\r\n");
    // Without the header section, loading fails, yet it still clears the old record and fires
    // OnClear once.
    QVERIFY(!list.LoadFromKey(key, "R"));
    QCOMPARE(list.Items.Count(), 0);
    QCOMPARE(cleared, 1);
}

void TestReserve::lookUpsThroughTheRecorderLists()
{
    TDataRdRecReserveItems first, second;
    first.Add(std::make_unique<TDataRdRecReserveItem>());
    second.Add(std::make_unique<TDataRdRecReserveItem>());
    TDataRdRecReserveItem* target = second.Add(std::make_unique<TDataRdRecReserveItem>());
    TDataRdRecReserveItem stray;

    // Before a provider is set, both look-ups give -1.
    QCOMPARE(IndexOfRdByReserve(target), -1);   // no model root yet
    QCOMPARE(IndexOfReserveInRd(target), -1);
    SetRdReserveListsProvider([&] { return std::vector<const TDataRdRecReserveItems*>{&first, &second}; });
    // IndexOfRdByReserve gives the index of the list holding the record (second, so 1).
    // IndexOfReserveInRd gives the record's place within that list (1).
    QCOMPARE(IndexOfRdByReserve(target), 1);
    QCOMPARE(IndexOfReserveInRd(target), 1);
    QCOMPARE(IndexOfRdByReserve(first.GetItem(0)), 0);
    // A record held by no list, and a null pointer, both give -1.
    QCOMPARE(IndexOfRdByReserve(&stray), -1);
    QCOMPARE(IndexOfReserveInRd(&stray), -1);
    QCOMPARE(IndexOfRdByReserve(nullptr), -1);
}

QTEST_APPLESS_MAIN(TestReserve)
#include "test_reserve.moc"
