// Recorder option lists: the mode name tables of every kind with their
// fallbacks, captions and mail codes, the option records, the look-ups and
// the per-recorder option set with its eighteen sections.
#include <QtTest>

#include <string>
#include <vector>

#include "helpers/SectionText.h"
#include "recorder/DataRdRecReserveInfo.h"
#include "recorder/DataRdRecReserveList.h"
#include "support/StringListKey.h"

namespace {

using testhelpers::FileText;
using testhelpers::KeyFromText;
using testhelpers::Qb;

using TNameFn = std::string (*)(int);
using TFromNameFn = int (*)(const std::string&);

// Pairs a table's code-to-name function with its name-to-code inverse, so that one data-driven
// test can check every mode table through a single QTest column.
struct TKind {
    TNameFn name;
    TFromNameFn fromName;
};

// The names of a table, blank-separated.
QByteArray Names(TNameFn name, int count)
{
    QByteArray out;
    // The blank goes only before the second and later names, so the Audio table with count 3 gives
    // "M1 M2 PCM" with no leading or trailing blank, and count 0 gives an empty array.
    for (int i = 0; i < count; ++i) out += (i ? " " : "") + Qb(name(i));
    return out;
}

// Adds one option per code from count-1 down to 0, so the first option holds the highest mode.
// CheckRoundTrip relies on that order after Assign. NameInfo carries a comma and an ampersand so
// that saving must escape them. Value is ten times the mode, e.g. "20" for mode 2.
template <class List>
void FillWithEveryMode(List& list, int count)
{
    for (int mode = count - 1; mode >= 0; --mode) {
        auto* item = list.Items.Add();
        item->Mode = static_cast<std::uint8_t>(mode);
        item->NameList = "list " + std::to_string(mode);
        item->NameInfo = "情報,&" + std::to_string(mode);
        item->Value = std::to_string(mode * 10);
    }
}

// Saves list, loads the lines into a fresh list of the same class and
// compares every option.
template <class List>
void CheckRoundTrip(int count)
{
    List list;
    FillWithEveryMode(list, count);
    list.Items.Add();   // an option with empty texts and mode 0
    TStringListEx lines;
    QVERIFY(list.SaveToStrings(lines));
    // One saved line per option: the filled options plus the empty one, e.g. 47 lines for the 46
    // rates.
    QCOMPARE(lines.Count(), count + 1);
    List back;
    back.Items.Add();   // loading clears first
    QVERIFY(back.LoadFromStrings(lines));
    QCOMPARE(back.Items.Count(), list.Items.Count());
    // Options come back in saved order, so comparing by index checks both the order and each
    // field, Mode included.
    for (int i = 0; i < list.Items.Count(); ++i) {
        QCOMPARE(int(back.Items.GetItem(i)->Mode), int(list.Items.GetItem(i)->Mode));
        QCOMPARE(back.Items.GetItem(i)->NameList, list.Items.GetItem(i)->NameList);
        QCOMPARE(back.Items.GetItem(i)->NameInfo, list.Items.GetItem(i)->NameInfo);
        QCOMPARE(back.Items.GetItem(i)->Value, list.Items.GetItem(i)->Value);
    }
    List copy;
    copy.Assign(list);
    QCOMPARE(copy.Items.Count(), list.Items.Count());
    // Assign keeps the order and the modes: thanks to the descending fill, option 0 must hold
    // count-1, e.g. 45 for the rates.
    QCOMPARE(int(copy.Items.GetItem(0)->Mode), count - 1);
}

// The 46 rate names in code order. Index 0 (SP) is the fallback. MN5.0 sits at 20, MN9.2 at 41,
// and A1, A2, DL and SAVE at 42 to 45.
const char* const kRates =
    "SP LP Just MN1.0 MN1.4 MN2.0 MN2.2 MN2.4 MN2.6 MN2.8 MN3.0 MN3.2 MN3.4 MN3.6 MN3.8 "
    "MN4.0 MN4.2 MN4.4 MN4.6 MN4.8 MN5.0 MN5.2 MN5.4 MN5.6 MN5.8 MN6.0 MN6.2 MN6.4 MN6.6 "
    "MN6.8 MN7.0 MN7.2 MN7.4 MN7.6 MN7.8 MN8.0 MN8.2 MN8.4 MN8.6 MN8.8 MN9.0 MN9.2 A1 A2 DL SAVE";
// Mail codes parallel to kRates, one per rate code with the same 46 entries, written without the
// dot.
const char* const kRateMail =
    "SP LP Just MN10 MN14 MN20 MN22 MN24 MN26 MN28 MN30 MN32 MN34 MN36 MN38 "
    "MN40 MN42 MN44 MN46 MN48 MN50 MN52 MN54 MN56 MN58 MN60 MN62 MN64 MN66 "
    "MN68 MN70 MN72 MN74 MN76 MN78 MN80 MN82 MN84 MN86 MN88 MN90 MN92 A1 A2 DL SAVE";

}  // namespace

// Needed so that QTest::addColumn<TKind> and QFETCH can store the struct in a test row.
Q_DECLARE_METATYPE(TKind)

class TestOptionLists : public QObject {
    Q_OBJECT
private slots:
    void modeNames_data();
    void modeNames();
    void ratesAndMailCodes();
    void captionsOutsideTheirTables();
    void everyListRoundTrips();
    void itemModeOnLoadAndAssign();
    void sectionLinesGiveOneOptionEach();
    void lookUps();
    void channelsOfOneKind();
    void valueOfGenre();
    void infoLoadsOnlyTheSectionsPresent();
    void infoSaveOrderAndEmptyLists();
    void infoPrefixesMatchWithoutLetterCase();
};

// Each row gives a table's two functions, its names in code order and the code that unknown names
// map to. The fallback is an index into those names: 1 (UVA) for Channel, 9 (Etc) for Genre, 4
// (User) for RecPriority and 0 for the others.
void TestOptionLists::modeNames_data()
{
    QTest::addColumn<TKind>("kind");
    QTest::addColumn<QByteArray>("names");
    QTest::addColumn<int>("fallback");
    QTest::newRow("Audio") << TKind{AudioModeName, AudioModeFromName} << QByteArray("M1 M2 PCM") << 0;
    QTest::newRow("Channel") << TKind{ChannelModeName, ChannelModeFromName}
                             << QByteArray("ETC UVA BSA Line CS UVD BSD CS110") << 1;
    QTest::newRow("Genre") << TKind{GenreModeName, GenreModeFromName}
                           << QByteArray("Movie Music Drama Anime Sports Documentary Theater Hobby Variety Etc")
                           << 9;
    QTest::newRow("Media") << TKind{MediaModeName, MediaModeFromName} << Qb("HDD DVD AB面") << 0;
    QTest::newRow("Dvdr") << TKind{DvdrModeName, DvdrModeFromName} << QByteArray("OFF Main Sub") << 0;
    QTest::newRow("Aspect") << TKind{AspectModeName, AspectModeFromName} << QByteArray("4:3 16:9") << 0;
    QTest::newRow("ChapterMultiVoice") << TKind{ChapterMultiVoiceModeName, ChapterMultiVoiceModeFromName}
                                       << QByteArray("OFF ON") << 0;
    QTest::newRow("LineVoice") << TKind{LineVoiceModeName, LineVoiceModeFromName}
                               << QByteArray("Stereo Left Right L_AND_R") << 0;
    QTest::newRow("Encode") << TKind{EncodeModeName, EncodeModeFromName} << QByteArray("R1 R2 TS1 TS2 VR") << 0;
    QTest::newRow("DvdChapter") << TKind{DvdChapterModeName, DvdChapterModeFromName}
                                << QByteArray("OFF 5 10 15 20") << 0;
    QTest::newRow("RecPriority") << TKind{RecPriorityModeName, RecPriorityModeFromName}
                                 << QByteArray("Higher High Normal Low User") << 4;
    QTest::newRow("MagicChapter") << TKind{MagicChapterModeName, MagicChapterModeFromName} << QByteArray("OFF ON") << 0;
    QTest::newRow("MuteChapter") << TKind{MuteChapterModeName, MuteChapterModeFromName} << QByteArray("OFF ON") << 0;
    QTest::newRow("CmChapter") << TKind{CmChapterModeName, CmChapterModeFromName} << QByteArray("OFF ON") << 0;
    QTest::newRow("TitleLink") << TKind{TitleLinkModeName, TitleLinkModeFromName} << QByteArray("OFF ON") << 0;
    QTest::newRow("Rate") << TKind{RateModeName, RateModeFromName} << QByteArray(kRates) << 0;
}

void TestOptionLists::modeNames()
{
    QFETCH(TKind, kind);
    QFETCH(QByteArray, names);
    QFETCH(int, fallback);
    // Splitting on the blank gives one entry per code, so the number of entries is the table size
    // that the loops and the out-of-range checks below use.
    const QList<QByteArray> expected = names.split(' ');
    const int count = int(expected.size());
    QCOMPARE(Names(kind.name, count), names);
    // Each name maps back to its own code, so the two functions must stay inverse over the whole
    // table.
    for (int code = 0; code < count; ++code)
        QCOMPARE(kind.fromName(expected[code].toStdString()), code);
    // Names outside the table, in another letter case, or empty.
    QCOMPARE(kind.fromName("bogus"), fallback);
    QCOMPARE(kind.fromName(""), fallback);
    // The lower-cased last name with an "x" appended, e.g. "pcmx" for Audio, must not be accepted
    // as a near match.
    QCOMPARE(kind.fromName(expected.last().toLower().toStdString() + "x"), fallback);
    // This runs only when lower-casing changes the name, skipping tables such as "4:3 16:9", and
    // shows that the look-up is case sensitive: "on" gives 0, not 1.
    if (expected.last().toLower() != expected.last())
        QCOMPARE(kind.fromName(expected.last().toLower().toStdString()), fallback);
    // Codes outside the table give the fallback's name instead of failing.
    QCOMPARE(Qb(kind.name(count)), expected[fallback]);
    // 255 and -1 cover both ends beyond the table; the code equal to count is the first one past
    // the end.
    QCOMPARE(Qb(kind.name(255)), expected[fallback]);
    QCOMPARE(Qb(kind.name(-1)), expected[fallback]);
}

void TestOptionLists::ratesAndMailCodes()
{
    // MN5.0 is code 20: SP, LP and Just take 0 to 2, MN1.0 and MN1.4 take 3 and 4, and from MN2.0
    // at 5 each step of 0.2 adds one, so 5 + (5.0 - 2.0) / 0.2 = 20.
    QCOMPARE(RateModeFromName("MN5.0"), 20);
    QCOMPARE(Qb(RateModeName(20)), QByteArray("MN5.0"));
    QCOMPARE(RateModeFromName("A1"), 42);
    // MN1.2 is not in the table, since it jumps from MN1.4 back to whole steps from MN2.0, so the
    // look-up falls back to 0.
    QCOMPARE(RateModeFromName("MN1.2"), 0);
    QCOMPARE(RateModeFromName("mn5.0"), 0);
    QCOMPARE(Names(RateMailCode, 46), QByteArray(kRateMail));
    // Unlike RateModeName, a mail code past the end gives empty text rather than the fallback's
    // text.
    QCOMPARE(Qb(RateMailCode(46)), QByteArray());
    QCOMPARE(Names(AudioMailCode, 3), QByteArray("A B C"));
}

// Captions and mail codes give empty text for any code outside their tables, where the mode names
// give the fallback name instead.
void TestOptionLists::captionsOutsideTheirTables()
{
    // The eight channel captions follow the same code order as the Channel mode names ETC to
    // CS110.
    QCOMPARE(Names(ChannelKindCaption, 8),
             Qb("その他 地上アナログ ＢＳアナログ 外部入力 スカパー 地上デジタル ＢＳデジタル スカパー110°"));
    QCOMPARE(Names(RecPriorityModeCaption, 5), Qb("最優先 優先 普通 非優先 指定"));
    QCOMPARE(Qb(ChannelKindCaption(8)), QByteArray());
    QCOMPARE(Qb(ChannelKindCaption(-1)), QByteArray());
    QCOMPARE(Qb(RecPriorityModeCaption(5)), QByteArray());
    QCOMPARE(Qb(AudioMailCode(3)), QByteArray());
    QCOMPARE(Qb(RateMailCode(-1)), QByteArray());
}

void TestOptionLists::everyListRoundTrips()
{
    // Each count equals the size of that class's name table in modeNames_data, so
    // FillWithEveryMode uses every legal mode once.
    CheckRoundTrip<TDataRdRecReserveRate>(46);
    CheckRoundTrip<TDataRdRecReserveAudio>(3);
    CheckRoundTrip<TDataRdRecReserveChannel>(8);
    CheckRoundTrip<TDataRdRecReserveGenre>(10);
    CheckRoundTrip<TDataRdRecReserveMedia>(3);
    CheckRoundTrip<TDataRdRecReserveDvdr>(3);
    CheckRoundTrip<TDataRdRecReserveAspect>(2);
    CheckRoundTrip<TDataRdRecReserveChapterMultiVoice>(2);
    CheckRoundTrip<TDataRdRecReserveLineVoice>(4);
    CheckRoundTrip<TDataRdRecReserveEncode>(5);
    CheckRoundTrip<TDataRdRecReserveDvdChapter>(5);
    CheckRoundTrip<TDataRdRecReserveRecPriority>(5);
    CheckRoundTrip<TDataRdRecReserveMagicChapter>(2);
    CheckRoundTrip<TDataRdRecReserveMuteChapter>(2);
    CheckRoundTrip<TDataRdRecReserveCmChapter>(2);
    CheckRoundTrip<TDataRdRecReserveTitleLink>(2);

    // The folder list is checked by its exact lines: an option with only NameList set writes just
    // that key, with no Mode or Value.
    TDataRdRecReserveFolder folders;
    folders.Items.Add()->NameList = "ルート";
    folders.Items.Add()->Value = "a,b&c";
    TStringListEx lines;
    folders.SaveToStrings(lines);
    QCOMPARE(Qb(lines[0]), Qb("NameList=ルート"));
    // On save, ',' is written as "&c" and '&' as "&a", so "a,b&c" becomes "a&cb&ac", and loading
    // turns it back.
    QCOMPARE(Qb(lines[1]), QByteArray("Value=a&cb&ac"));
    TDataRdRecReserveFolder back;
    back.LoadFromStrings(lines);
    QCOMPARE(back.Items.Count(), 2);
    QCOMPARE(Qb(back.Items.GetItem(1)->Value), QByteArray("a,b&c"));
}

void TestOptionLists::itemModeOnLoadAndAssign()
{
    TStringListEx record;
    // A record is one line of comma-separated Key=value pairs.
    record.SplitText("NameList=x,Value=1");
    TDataRdRecReserveRateItem fresh;
    fresh.LoadFromList(record);
    // With no Mode key, a fresh option keeps its initial mode 0.
    QCOMPARE(int(fresh.Mode), 0);
    TDataRdRecReserveRateItem three;
    three.Mode = 3;
    three.LoadFromList(record);
    QCOMPARE(int(three.Mode), 3);   // no "Mode": kept
    record.SplitText("Mode=MN9.2");
    three.LoadFromList(record);
    // MN9.2 is rate code 41, replacing 3, while the NameList read earlier stays because this
    // record has no such key.
    QCOMPARE(int(three.Mode), 41);
    QCOMPARE(Qb(three.NameList), QByteArray("x"));   // missing texts kept

    TDataRdRecReserveChannelItem channel;
    // "Satellite" is in none of the tables, so each class falls back to its own default: 1 for
    // Channel, 4 for RecPriority and 9 for Genre.
    record.SplitText("Mode=Satellite");
    channel.LoadFromList(record);
    QCOMPARE(int(channel.Mode), 1);
    TDataRdRecReserveRecPriorityItem priority;
    priority.LoadFromList(record);
    QCOMPARE(int(priority.Mode), 4);
    TDataRdRecReserveGenreItem genre;
    genre.LoadFromList(record);
    QCOMPARE(int(genre.Mode), 9);

    // Mode travels only between options of one class.
    TDataRdRecReserveAudioItem audio;
    // Assign between different classes copies the texts but not the mode, so the audio option
    // stays at 0, not 41.
    audio.Assign(three);
    QCOMPARE(int(audio.Mode), 0);
    QCOMPARE(Qb(audio.NameList), QByteArray("x"));
    TDataRdRecReserveMagicChapterItem magic;
    TDataRdRecReserveMuteChapterItem mute;
    mute.Mode = 1;
    // Even two classes with the same OFF/ON table do not pass the mode to each other.
    magic.Assign(mute);
    QCOMPARE(int(magic.Mode), 0);
    TDataRdRecReserveRateItem copy;
    copy.Assign(three);
    QCOMPARE(int(copy.Mode), 41);

    // A mode set by hand outside the table is written as the fallback name.
    TDataRdRecReserveRecPriorityItem odd;
    // 200 lies beyond the five priority names. Saving writes the fallback name, and the empty
    // texts write no keys, so the whole record is "Mode=User".
    odd.Mode = 200;
    TStringListEx out;
    odd.SaveToList(out);
    QCOMPARE(Qb(out.JoinText()), QByteArray("Mode=User"));
}

void TestOptionLists::sectionLinesGiveOneOptionEach()
{
    // Every line, the empty one included, gives one option.
    TStringListEx lines(std::vector<std::string>{"NameList=a,Mode=LP", "", "Value=3,Mode=SAVE"});
    TDataRdRecReserveRate rate;
    QVERIFY(rate.LoadFromStrings(lines));
    QCOMPARE(rate.Items.Count(), 3);
    QCOMPARE(int(rate.Items.GetItem(0)->Mode), 1);
    QCOMPARE(Qb(rate.Items.GetItem(1)->NameList), QByteArray());
    // The empty line gives an option with empty texts and mode 0.
    QCOMPARE(int(rate.Items.GetItem(1)->Mode), 0);
    QCOMPARE(int(rate.Items.GetItem(2)->Mode), 45);

    TStringListEx out(std::vector<std::string>{"kept"});
    rate.SaveToStrings(out);   // appends
    // One kept line plus three options. Saving appends after what the list already holds.
    QCOMPARE(out.Count(), 4);
    QCOMPARE(Qb(out[0]), QByteArray("kept"));
    // The option from the empty line still writes its mode by name, while empty texts are left
    // out.
    QCOMPARE(Qb(out[2]), QByteArray("Mode=SP"));
}

void TestOptionLists::lookUps()
{
    TDataRdRecReserveEncode encode;
    const char* values[] = {"1", "2", "3", "2"};
    // Value "2" and mode 2 each occur twice, so the look-ups below must return the first match.
    const int modes[] = {0, 2, 2, 4};
    for (int i = 0; i < 4; ++i) {
        auto* item = encode.Items.Add();
        item->Value = values[i];
        item->NameList = std::string("E") + values[i];
        item->Mode = static_cast<std::uint8_t>(modes[i]);
    }
    QCOMPARE(encode.Items.IndexOfMode(2), 1);
    QCOMPARE(encode.Items.ItemOfMode(2), encode.Items.GetItem(1));
    // No option has mode 3, so the pointer look-up gives nullptr and the index look-up gives -1.
    QCOMPARE(encode.Items.ItemOfMode(3), nullptr);
    QCOMPARE(encode.Items.IndexOfMode(3), -1);
    QCOMPARE(Qb(encode.Items.ValueOfMode(4)), QByteArray("2"));
    QCOMPARE(Qb(encode.Items.ValueOfMode(1)), QByteArray());
    QCOMPARE(encode.Items.IndexOfValue("2"), 1);
    QCOMPARE(encode.Items.IndexOfValue("9"), -1);
    QCOMPARE(encode.Items.IndexOfName("E3"), 2);
    // Name look-up is case sensitive: "e3" does not find "E3".
    QCOMPARE(encode.Items.IndexOfName("e3"), -1);
    // Deleting shifts later options down. The old third option (value "3", mode 2) moves to index
    // 1, so mode 2 is still found there.
    encode.Items.Delete(1);
    QCOMPARE(encode.Items.IndexOfMode(2), 1);
    QCOMPARE(Qb(encode.Items.GetItem(1)->Value), QByteArray("3"));
}

void TestOptionLists::channelsOfOneKind()
{
    TDataRdRecReserveChannel channels;
    const int kinds[] = {1, 5, 1, 6};
    for (int i = 0; i < 4; ++i) {
        auto* item = channels.Items.Add();
        item->Mode = static_cast<std::uint8_t>(kinds[i]);
        item->Value = std::to_string(i);
    }
    // ItemsOfMode gathers, in list order, the options whose Mode equals the kind. No option has
    // kind 7.
    QCOMPARE(channels.ItemsOfMode(7).Count(), 0);
    TDataRdRecReserveChannelItemsEx& uva = channels.ItemsOfMode(1);
    QCOMPARE(uva.Count(), 2);
    // The result holds the list's own options as the same pointers, here the first and third.
    QCOMPARE(uva.GetItem(0), channels.Items.GetItem(0));
    QCOMPARE(uva.GetItem(1), channels.Items.GetItem(2));
    QCOMPARE(channels.ItemsOfMode(6).Count(), 1);
    // ItemsEx holds the result of the latest call: after ItemsOfMode(6) it has only the fourth
    // option, whose Value is "3".
    QCOMPARE(Qb(channels.ItemsEx.GetItem(0)->Value), QByteArray("3"));

    // Replacing the channels leaves no stale result behind.
    TDataRdRecReserveChannel other;
    other.Items.Add();
    // Assign empties ItemsEx, and loading does too, so no pointer to a replaced option stays.
    channels.Assign(other);
    QCOMPARE(channels.ItemsEx.Count(), 0);
    channels.ItemsOfMode(0);
    // The one default option from other has mode 0, so kind 0 finds it.
    QCOMPARE(channels.ItemsEx.Count(), 1);
    channels.LoadFromStrings(TStringListEx());
    QCOMPARE(channels.ItemsEx.Count(), 0);
    QCOMPARE(channels.Items.Count(), 0);
}

void TestOptionLists::valueOfGenre()
{
    TDataRdRecReserveGenre genre;
    const char* values[] = {"5", "x", "7"};
    const int modes[] = {2, 3, 2};
    for (int i = 0; i < 3; ++i) {
        auto* item = genre.Items.Add();
        item->Value = values[i];
        item->Mode = static_cast<std::uint8_t>(modes[i]);
    }
    // The first option with the Drama mode (2) holds "5". The later "7" of the same mode is not
    // reached.
    QCOMPARE(genre.Items.ValueOfGenre(tgDrama), 5);
    // The Anime option's Value "x" is not a number and gives 0.
    QCOMPARE(genre.Items.ValueOfGenre(tgAnime), 0);
    // No option has the Movie mode, and the result is 9.
    QCOMPARE(genre.Items.ValueOfGenre(tgMovie), 9);
}

void TestOptionLists::infoLoadsOnlyTheSectionsPresent()
{
    TDataRdRecReserveInfo info;
    info.Rate.Items.Add()->Mode = 5;
    info.Audio.Items.Add()->Mode = 2;
    info.Folder.Items.Add()->NameList = "f";
    TStringListKey key;
    // A section is named by the prefix, an underscore and the list's name.
    key.SetSection("RD_Chanel_Living_Rate", TStringListEx(std::vector<std::string>{"Mode=LP", "Mode=DL"}));
    key.SetSection("RD_Chanel_Living_Folder", TStringListEx());
    // This Audio section belongs to another prefix, so Audio has no section under
    // RD_Chanel_Living.
    key.SetSection("RD_Chanel_Other_Audio", TStringListEx(std::vector<std::string>{"Mode=PCM", "Mode=M2"}));
    // Loading succeeds even though most of the eighteen sections are missing.
    QVERIFY(info.LoadFromKey(key, "RD_Chanel_Living"));
    QCOMPARE(info.Rate.Items.Count(), 2);
    // The loaded lines replace the old Rate option: DL is code 44, and the earlier mode 5 is gone.
    QCOMPARE(int(info.Rate.Items.GetItem(1)->Mode), 44);
    QCOMPARE(info.Folder.Items.Count(), 0);   // present but empty: emptied
    QCOMPARE(info.Audio.Items.Count(), 1);    // missing: kept
    QCOMPARE(int(info.Audio.Items.GetItem(0)->Mode), 2);
}

void TestOptionLists::infoSaveOrderAndEmptyLists()
{
    TDataRdRecReserveInfo empty;
    TStringListKey key;
    // Even an empty set writes every section, each with no lines, in the fixed order shown below,
    // not in alphabetical order.
    QVERIFY(empty.SaveToKey(key, "P"));
    TStringListEx lines;
    key.SaveToStrings(lines);
    QCOMPARE(Qb(TStringListKey::JoinFileText(lines)),
             QByteArray("[P_BCMedhia]\r\n[P_Channel]\r\n[P_Folder]\r\n[P_Genre]\r\n[P_Rate]\r\n"
                        "[P_Audio]\r\n[P_Media]\r\n[P_Dvdr]\r\n[P_Aspect]\r\n[P_ChapterMultiVoice]\r\n"
                        "[P_LineVoice]\r\n[P_Encode]\r\n[P_DvdChapter]\r\n[P_RecPriority]\r\n"
                        "[P_MagicChapter]\r\n[P_MuteChapter]\r\n[P_CmChapter]\r\n[P_TitleLink]\r\n"));

    TDataRdRecReserveInfo full;
    full.BCMedhia.Items.Add()->Mode = 6;
    full.Channel.Items.Add()->Mode = 5;
    full.Genre.Items.Add()->Mode = 3;
    full.TitleLink.Items.Add()->Mode = 1;
    // The lower-case prefix still finds the "P_" sections, and each section that is present but
    // empty empties its list.
    full.LoadFromKey(key, "p");   // every section there and empty
    QCOMPARE(full.BCMedhia.Items.Count() + full.Channel.Items.Count() + full.Genre.Items.Count() +
                 full.TitleLink.Items.Count(),
             0);
}

void TestOptionLists::infoPrefixesMatchWithoutLetterCase()
{
    TDataRdRecReserveInfo info;
    info.Encode.Items.Add()->Mode = 3;
    info.CmChapter.Items.Add()->Mode = 1;
    info.BCMedhia.Items.Add()->NameInfo = "ＢＳデジタル";
    TStringListKey key;
    info.SaveToKey(key, "RD_Chanel_Living");

    TDataRdRecReserveInfo same;
    // The mixed-case prefix finds the sections saved under "RD_Chanel_Living", and modes and
    // full-width texts load back unchanged.
    same.LoadFromKey(key, "rd_chanel_LIVING");
    QCOMPARE(same.Encode.Items.Count(), 1);
    QCOMPARE(int(same.Encode.Items.GetItem(0)->Mode), 3);
    QCOMPARE(int(same.CmChapter.Items.GetItem(0)->Mode), 1);
    QCOMPARE(Qb(same.BCMedhia.Items.GetItem(0)->NameInfo), Qb("ＢＳデジタル"));

    TDataRdRecReserveInfo copy;
    // Assign of a whole option set keeps each list's modes, since each list is copied into a list
    // of its own class.
    copy.Assign(same);
    QCOMPARE(int(copy.Encode.Items.GetItem(0)->Mode), 3);

    TDataRdRecReserveInfo other;
    other.Rate.Items.Add();
    // No section carries this prefix, so every list keeps what it had: Rate its one option and
    // Encode none.
    other.LoadFromKey(key, "RD_Chanel_Kitchen");
    QCOMPARE(other.Rate.Items.Count(), 1);
    QCOMPARE(other.Encode.Items.Count(), 0);
}

QTEST_APPLESS_MAIN(TestOptionLists)
#include "test_optionlists.moc"
