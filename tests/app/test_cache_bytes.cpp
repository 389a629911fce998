// The programme cache read at start-up and written at exit keeps its bytes:
// a small hand-made cache full of odd lines, and a generated cache of
// 20,000 programmes with escapes, Japanese text, damaged and reordered keys
// and mixed line ends, both loaded whole and written again, give exactly the
// bytes the program has always written for them. The sectioned-file reader
// and writer on their own are held to the same over generated text.
#include <QtTest>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "app/DM.h"
#include "support/Md5.h"
#include "support/StringListKey.h"
#include "tv/DataTvSchedule.h"
#include "tv/DataTvScheduleItem.h"

using namespace apptest;
using fetchtest::AddCsStation;
using fetchtest::TProgramFolder;

namespace {

QString Md5(const std::string& bytes) { return QString::fromStdString(MD5Hex(bytes)); }

std::string Fixture(const char* name) { return std::string(TIVALO_FIXTURES) + "/app/" + name; }

// The standard engine's sequence is fixed by the standard, so the generated
// text is the same everywhere.
class TDice {
public:
    explicit TDice(unsigned seed) : engine_(seed) {}
    int Next(int n) { return static_cast<int>(engine_() % static_cast<unsigned>(n)); }
    bool Chance(int percent) { return Next(100) < percent; }
    template <size_t N>
    const char* Pick(const char* const (&texts)[N]) { return texts[Next(static_cast<int>(N))]; }

private:
    std::minstd_rand engine_;
};

const char* const kTitles[] = {
    "ニュース・天気予報", "映画「七人の侍」", "A&B, C", "第1回&c", "二行\r\n目", "lone\rCR", "lone\nLF",
    "a=b=c", "全角　スペース", "&", "trailing&", "&x&a&", "ソ十表能", "", "NUL\0in", "[not a header]"};
const char* const kComments[] = {"", "出演：山田太郎、鈴木花子", "1行目\r\n2行目\r\n", "100% & more, really",
                                 "=,=,=", "解説（字幕放送）"};
const char* const kGenreNames[] = {"", "映画", "ドラマ", "News"};
const char* const kNumbers[] = {"12x", "$7F", " 42", "+3", "-0", "99999999999", "", "$", "-2147483648", "0x10"};
const char* const kKeys[] = {"Title",     "GenreStr", "GenreName", "ChTv",       "ChTvEx",
                             "Comment",   "TalkNo",   "TalkMax",   "ReadTvGuide", "TalkFirst",
                             "TalkStereo", "Extended", "TalkNoMoney"};

std::string Text(const char* literal)
{
    // The one title with a NUL byte keeps it.
    return std::string(literal) == "NUL" ? std::string("NUL\0in", 6) : std::string(literal);
}

// One record line of the Data section: mostly what the program writes, one
// line in three changed the ways hand edits and older writers change them.
std::string VariedLine(TDice& d, int k)
{
    TDataTvScheduleItem p;
    p.ChTv = d.Chance(30) ? 1 + d.Next(12) : 0;
    p.ChTvEx = p.ChTv ? -1 : 100 + k % 50;
    TDateTimeCtrl start(2004, 5, 1, 4, 0);
    start.IncMinute((k / 50) * 30 + (d.Chance(10) ? d.Next(40) : 0));
    p.Start.Assign(start);
    TDateTimeCtrl stop(start);
    stop.IncMinute(d.Chance(5) ? 0 : d.Chance(10) ? 15 + d.Next(120) : 30);
    p.Stop.Assign(stop);
    p.Title = Text(d.Pick(kTitles)) + (d.Chance(50) ? " 第" + std::to_string(k) + "話" : std::string());
    p.Genre = static_cast<TTvGenre>(d.Next(10));
    p.GenreName = d.Pick(kGenreNames);
    p.Comment = d.Pick(kComments);
    p.ExtensionIndex = d.Chance(10) ? d.Next(5) : 0;
    p.SubTitle = d.Chance(20) ? "サブタイトル" : "";
    p.TalkNo = d.Chance(30) ? d.Next(30) : 0;
    p.TalkMax = d.Chance(20) ? d.Next(50) : 0;
    p.ReadTvGuide = d.Chance(10);
    for (int f = 0; f < kTvScheduleFlagCount; ++f) p.Status.GetItem(f).Flag = d.Chance(15);
    TStringListEx record;
    p.SaveToList(record);
    std::vector<std::string> pieces;
    for (const std::string& line : record) pieces.push_back(TStringListEx::Escape(line));

    if (d.Chance(66)) {
        std::string line;
        for (size_t i = 0; i < pieces.size(); ++i) line += (i ? "," : "") + pieces[i];
        return line;
    }
    const int at = d.Next(static_cast<int>(pieces.size()));
    const std::string key = d.Pick(kKeys);
    switch (d.Next(12)) {
        case 0:   // a key in other letter case
            for (char& c : pieces[static_cast<size_t>(at)]) {
                if (c == '=') break;
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            }
            break;
        case 1:   // the same key twice: the first one counts
            pieces.insert(pieces.begin() + at, key + "=" + TStringListEx::Escape(Text(d.Pick(kTitles))));
            break;
        case 2:   // a key left out
            pieces.erase(pieces.begin() + at);
            break;
        case 3:   // unknown keys and a piece without a name
            pieces.insert(pieces.begin() + at, d.Chance(50) ? "Unknown=1" : "no name here");
            break;
        case 4:   // an empty value gives the default
            pieces.insert(pieces.begin() + at, key + "=");
            break;
        case 5:   // a damaged number
            pieces.insert(pieces.begin() + at, std::string(d.Chance(50) ? "ChTvEx" : "TalkNo") + "=" + d.Pick(kNumbers));
            break;
        case 6:   // a nested date with its own oddities
            pieces.insert(pieces.begin() + at,
                          std::string(d.Chance(50) ? "DateTimeStart" : "dateTimeStop") + "=Yer=2004&cMon=5&cmon=6&cDay=" +
                              std::to_string(2 + d.Next(3)) + "&cHou=" + d.Pick(kNumbers) + "&cMin=" +
                              std::to_string(d.Next(70)) + "&cDay=1");
            break;
        case 7:   // the keys in another order
            std::swap(pieces[static_cast<size_t>(at)], pieces.back());
            break;
        case 8:   // a trailing comma, an empty piece
            pieces.push_back("");
            break;
        case 9:   // an unknown genre key, a lower-case one
            pieces.insert(pieces.begin() + at, d.Chance(50) ? "GenreStr=Cartoon" : "GenreStr=movie");
            break;
        case 10:   // flags written as other numbers
            pieces.insert(pieces.begin() + at, key + "=" + (d.Chance(50) ? "256" : "2"));
            break;
        default:   // escapes with unknown letters
            pieces.insert(pieces.begin() + at, "SubTitle=&q&&a&d&");
            break;
    }
    std::string line;
    for (size_t i = 0; i < pieces.size(); ++i) line += (i ? "," : "") + pieces[i];
    return line;
}

const char* const kLineEnds[] = {"\r\n", "\r\n", "\r\n", "\r\n", "\n", "\r"};

// A whole cache file: the read-state of the SkyPerfecTV! fetcher, then Data
// with "5" and count programme lines, then a section the program drops.
std::string VariedCache(int count)
{
    TDice d(20040503);
    std::string file = "[TvCsA]\r\n";
    for (int day = 1; day <= 7; ++day) {
        TStringListEx r;
        r.WriteInteger("Channel", 100 + day);
        TDateTimeCtrl(2004, 5, day, 0, 0).SaveToList("DateTime", r);
        r.WriteString("Readed", day % 2 ? "1" : "0");
        file += r.JoinText() + "\r\n";
    }
    file += "[Data]\r\n5\r\n";
    for (int k = 0; k < count; ++k) file += VariedLine(d, k) + d.Pick(kLineEnds);
    file += "[Other]\r\nx=1";
    return file;
}

// Starts the model on the program folder, takes in the whole cache and lets
// it write the cache at exit; gives the bytes written.
std::string LoadAndSave()
{
    {
        TDM dm;
        if (!dm.Load()) return "no settings";
        while (dm.TvSchedule->Loading()) platform::AdvanceManualTime(1);
    }
    return ReadBytes(TDM::TvTempFileName());
}

void WriteSettings()
{
    TDataConfig config;
    for (int s = 0; s < 50; ++s) AddCsStation(config.Channel, "CS" + std::to_string(s), 100 + s, 1);
    QVERIFY(config.Save());
}

// Random sectioned text: short lines of bytes that matter to the reader
// (brackets, line ends in every combination, Shift_JIS lead bytes).
std::string RandomSectionedText(TDice& d)
{
    static const char kBytes[] = {'a', 'b', '[', ']', '=', ',', '&', ' ', '\x83', '\x5b', '\x81'};
    static const char* const kEnds[] = {"\r\n", "\n", "\r", "\n\r", ""};
    std::string text;
    const int lines = 1 + d.Next(40);
    for (int i = 0; i < lines; ++i) {
        if (d.Chance(25)) text += '[';
        const int n = d.Next(8);
        for (int j = 0; j < n; ++j) text += kBytes[d.Next(sizeof kBytes)];
        if (d.Chance(25)) text += ']';
        text += d.Pick(kEnds);
    }
    return text;
}

}  // namespace

class TestCacheBytes : public QObject {
    Q_OBJECT

private slots:
    void init() { HoldClock(2004, 5, 3, 12, 0); }
    void cleanup() { ReleaseClock(); }

    // Odd lines of every kind: a header of another case, keys repeated and
    // respelt, damaged numbers and dates, escapes, a NUL byte, programmes
    // too old to keep or overlapping others, lone CR and LF line ends, a
    // second Data section and one the program does not know.
    void handMadeCacheWritesTheSameBytes()
    {
        TProgramFolder folder;
        WriteSettings();
        platform::MakeFolders(folder.Path() + "temp");
        WriteBytes(TDM::TvTempFileName(), ReadBytes(Fixture("tmp_tv.ini")));
        QCOMPARE(LoadAndSave(), ReadBytes(Fixture("tmp_tv_saved.ini")));
    }

    void generatedCacheWritesTheSameBytes()
    {
        const std::string cache = VariedCache(20000);
        QCOMPARE(Md5(cache), QString("bbf5f6bf4ffd10b412e33ed35aaad034"));   // the generator itself is unchanged
        TProgramFolder folder;
        WriteSettings();
        platform::MakeFolders(folder.Path() + "temp");
        WriteBytes(TDM::TvTempFileName(), cache);
        const std::string saved = LoadAndSave();
        QCOMPARE(Md5(saved), QString("fe271f65a2c869254a0f889011d25de6"));
    }

    // A programme read straight from its record line is the programme the
    // record list gives, and its record line written straight into a
    // buffer is the joined list: over the generated lines, the lines of the
    // hand-made cache and lines cut short anywhere.
    void recordLinesReadAndWriteAsTheirLists()
    {
        TDice d(2101);
        std::vector<std::string> lines;
        for (int k = 0; k < 3000; ++k) lines.push_back(VariedLine(d, k));
        for (const std::string& line : TStringListKey::SplitFileText(ReadBytes(Fixture("tmp_tv.ini"))))
            lines.push_back(line);
        for (int k = 0; k < 300; ++k) {
            const std::string& whole = lines[static_cast<size_t>(k)];
            lines.push_back(whole.substr(0, static_cast<size_t>(d.Next(static_cast<int>(whole.size()) + 1))));
        }
        for (const std::string& line : lines) {
            TDataTvScheduleItem direct;
            direct.LoadFromLine(line);
            TStringListEx record;
            record.SplitText(line);
            TDataTvScheduleItem listed;
            listed.LoadFromList(record);
            const std::string expected = ProgrammeLine(listed);
            QCOMPARE(ProgrammeLine(direct), expected);
            QCOMPARE(direct.Start.Second, listed.Start.Second);
            std::string written = "x";
            listed.AppendRecordLine(written);
            QCOMPARE(written, "x" + expected);
        }
    }

    // Loading from the file and saving to it give what the line-by-line
    // reader and writer give, and what they have always given.
    void sectionedTextReadsAndWritesAsBefore()
    {
        TProgramFolder folder;
        const std::string path = folder.Path() + "s.ini";
        TDice d(1101);
        std::string all;
        for (int round = 0; round < 300; ++round) {
            const std::string text = RandomSectionedText(d);
            WriteBytes(path, text);
            TStringListKey key;
            QVERIFY(key.LoadFromFile(path));
            QVERIFY(key.SaveToFile(path));
            const std::string saved = ReadBytes(path);

            TStringListKey byLines;
            byLines.LoadFromStrings(TStringListKey::SplitFileText(text));
            TStringListEx lines;
            byLines.SaveToStrings(lines);
            QCOMPARE(saved, TStringListKey::JoinFileText(lines));
            all += saved;
        }
        QCOMPARE(Md5(all), QString("213812101a7aff463b4616b2f12944ac"));
    }
};

QTEST_GUILESS_MAIN(TestCacheBytes)
#include "test_cache_bytes.moc"
