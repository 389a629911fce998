// Record lines (escaping, join/split, typed readers and writers, positional
// fields) and the sectioned text files built from them.
#include <QtTest>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "support/Color.h"
#include "support/StringListEx.h"
#include "support/StringListKey.h"

namespace {

// The size is passed explicitly so NUL bytes survive the conversion; Bytes does the same in the
// other direction.
QByteArray Qb(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }
std::string Bytes(const QByteArray& a) { return std::string(a.constData(), static_cast<std::size_t>(a.size())); }

// Copies each line into a QList<QByteArray> so whole lists can be compared with QCOMPARE in one
// step.
QList<QByteArray> Lines(const TStringListEx& list)
{
    QList<QByteArray> out;
    for (const std::string& line : list)
        out.append(Qb(line));
    return out;
}

// Builds the path of a named file under the support folder of the TIVALO_FIXTURES root.
std::string Fixture(const char* name) { return std::string(TIVALO_FIXTURES) + "/support/" + name; }

// A failed read returns the marker text "<unreadable>" rather than empty bytes, so a missing file
// cannot pass for an empty one.
std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes))
        return "<unreadable>";
    return bytes;
}

}  // namespace

class TestStringList : public QObject {
    Q_OBJECT
private slots:
    void escapeRoundTrip_data();
    void escapeRoundTrip();
    void joinAndSplitKeepTheLineCount();
    void nestedRecordsComeBackWhole();
    void lineEndInValueNeverSplitsTheFile();
    void readInteger_data();
    void readInteger();
    void readStringAndBool();
    void writersReplaceDeleteAndRespell();
    void colours_data();
    void colours();
    void readColorFallsBackToDefault();
    void positionalFields();
    void popOnEmptyList();
    void sameNameFoldsAsciiOnly_data();
    void sameNameFoldsAsciiOnly();
    void shiftJisNamesAreNotFolded();
    void fileLineEnds_data();
    void fileLineEnds();
    void headerRules();
    void nulInAHeaderReadsAsItIsWritten();
    void sectionsAreLiveAndCopiedIn();
    void fixtureLoadsAndSavesByteExact();
    void emptyKeySavesEmptyFile();
    void fileErrorsLeaveThingsWhole();
};

// The escape rules shown here: '&' becomes "&a", ',' becomes "&c", and each line end becomes "&d".
// CR LF, a lone CR and a lone LF each count as one line end, and Unescape always turns "&d" back
// into CR LF, so "back" can differ from "value". Example: "a\n\rb" has two line ends and gives
// "a&d&db".
void TestStringList::escapeRoundTrip_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("escaped");
    QTest::addColumn<QByteArray>("back");

    QTest::newRow("plain") << Qb("abc") << Qb("abc") << Qb("abc");
    QTest::newRow("empty") << Qb("") << Qb("") << Qb("");
    QTest::newRow("ampersand") << Qb("&") << Qb("&a") << Qb("&");
    QTest::newRow("comma") << Qb(",") << Qb("&c") << Qb(",");
    QTest::newRow("crlf") << Qb("a\r\nb") << Qb("a&db") << Qb("a\r\nb");
    // The '&' is escaped first, so a literal "&c" becomes "&ac" and cannot be read back as a
    // comma.
    QTest::newRow("literal &c") << Qb("&c") << Qb("&ac") << Qb("&c");
    QTest::newRow("literal &d &a") << Qb("&d&a") << Qb("&ad&aa") << Qb("&d&a");
    QTest::newRow("a ampersand comma") << Qb("a&,") << Qb("a&a&c") << Qb("a&,");
    QTest::newRow("all together") << Qb("x&y,z\r\n&c") << Qb("x&ay&cz&d&ac") << Qb("x&y,z\r\n&c");
    QTest::newRow("japanese") << Qb("表示,ソ&") << Qb("表示&cソ&a") << Qb("表示,ソ&");
    // A lone LF or CR is stored as a line end, so it cannot cut the record.
    QTest::newRow("lone LF before header") << Qb("x\n[字]") << Qb("x&d[字]") << Qb("x\r\n[字]");
    QTest::newRow("lone CR") << Qb("a\rb") << Qb("a&db") << Qb("a\r\nb");
    QTest::newRow("LF CR is two") << Qb("a\n\rb") << Qb("a&d&db") << Qb("a\r\n\r\nb");
    QTest::newRow("trailing CR") << Qb("a\r") << Qb("a&d") << Qb("a\r\n");
}

void TestStringList::escapeRoundTrip()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, escaped);
    QFETCH(QByteArray, back);

    QCOMPARE(Qb(TStringListEx::Escape(Bytes(value))), escaped);
    QCOMPARE(Qb(TStringListEx::Unescape(Bytes(escaped))), back);

    // The same value between two neighbours survives a join and a split.
    TStringListEx list({"before", Bytes(value), "after"});
    const std::string joined = list.JoinText();
    // The joined text holds no CR or LF, so a whole record fits on one line of a file.
    QVERIFY(joined.find('\r') == std::string::npos);
    QVERIFY(joined.find('\n') == std::string::npos);
    TStringListEx split;
    split.SplitText(joined);
    // The split gives "back" and not "value", because lone CR and LF come back as CR LF.
    QCOMPARE(Lines(split), QList<QByteArray>({"before", back, "after"}));
}

// An empty list joins to empty text, but splitting empty text gives one empty line rather than
// none. SplitText replaces the old contents, so the "x" is gone.
void TestStringList::joinAndSplitKeepTheLineCount()
{
    TStringListEx empty;
    QCOMPARE(Qb(empty.JoinText()), QByteArray());
    TStringListEx list({"x"});
    list.SplitText(empty.JoinText());
    QCOMPARE(Lines(list), QList<QByteArray>({""}));

    // Empty fields are kept, trailing one included, and joining gives the same text again.
    list.SplitText("a,,b,");
    QCOMPARE(Lines(list), QList<QByteArray>({"a", "", "b", ""}));
    QCOMPARE(Qb(list.JoinText()), QByteArray("a,,b,"));

    // An "&" with no code letter (text this code never writes) stays as it is.
    list.SplitText("&x,&");
    QCOMPARE(Lines(list), QList<QByteArray>({"&x", "&"}));
}

// A joined record is stored as the value of another record. Each level escapes again, and each
// split and read undoes one level.
void TestStringList::nestedRecordsComeBackWhole()
{
    TStringListEx inner;
    inner.WriteInteger("Yer", 2003);
    inner.WriteString("Memo", "a,b");
    TStringListEx outer;
    outer.WriteString("DateTimeStart", inner.JoinText());
    outer.WriteString("Title", "番組&");

    // The inner escaped comma "&c" shows as "&ac" one level up.
    const std::string line = outer.JoinText();
    // The inner record joins to "Yer=2003,Memo=a&cb"; the outer escaping turns its ',' into "&c"
    // and its '&' into "&a", so "&c" shows as "&ac".
    QCOMPARE(Qb(line), Qb("DateTimeStart=Yer=2003&cMemo=a&acb,Title=番組&a"));

    TStringListEx outerBack;
    outerBack.SplitText(line);
    QCOMPARE(outerBack.Count(), 2);
    TStringListEx innerBack;
    innerBack.SplitText(outerBack.ReadString("DateTimeStart", ""));
    // The lists are compared whole with TStringListEx's operator==.
    QCOMPARE(innerBack, inner);
    QCOMPARE(innerBack.ReadInteger("Yer", 0), 2003);
    QCOMPARE(Qb(innerBack.ReadString("Memo", "")), QByteArray("a,b"));
    QCOMPARE(Qb(outerBack.ReadString("Title", "")), Qb("番組&"));
}

// A value holding an LF followed by text that looks like a section header is nested two levels
// deep and saved. It must load back as one section of two lines, with the header-like text still
// inside the value.
void TestStringList::lineEndInValueNeverSplitsTheFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = Bytes(dir.filePath("lf.ini").toUtf8());

    TStringListEx inner;
    inner.WriteString("Memo", "x\n[字]");
    TStringListEx record;
    record.WriteString("Inner", inner.JoinText());
    record.WriteString("Next", "1");
    TStringListEx section;
    section.Add(record.JoinText());
    section.Add(record.JoinText());

    TStringListKey key;
    key.SetSection("Data", section);
    QVERIFY(key.SaveToFile(path));

    TStringListKey loaded;
    QVERIFY(loaded.LoadFromFile(path));
    QCOMPARE(loaded.SectionCount(), 1);
    const TStringListEx* data = loaded.GetSection("Data");
    QVERIFY(data);
    QCOMPARE(data->Count(), 2);
    TStringListEx recordBack;
    recordBack.SplitText((*data)[1]);
    QCOMPARE(recordBack.ReadInteger("Next", 0), 1);
    TStringListEx innerBack;
    innerBack.SplitText(recordBack.ReadString("Inner", ""));
    // The lone LF comes back as CR LF, as in the escape rows.
    QCOMPARE(Qb(innerBack.ReadString("Memo", "")), Qb("x\r\n[字]"));
}

// ReadInteger takes an optional sign, leading blanks and '$' hex, and the whole rest of the value
// must be a number. Trailing blanks, letters, overflow and full-width digits give the default 77.
// Hex is read as 32 bits, so $FFFFFFFF wraps to -1, while $100000000 does not fit.
void TestStringList::readInteger_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");

    const int def = 77;
    QTest::newRow("decimal") << Qb("N=12") << 12;
    QTest::newRow("negative") << Qb("N=-5") << -5;
    QTest::newRow("plus") << Qb("N=+7") << 7;
    QTest::newRow("leading blanks") << Qb("N=  42") << 42;
    QTest::newRow("hex") << Qb("N=$1f") << 31;
    QTest::newRow("hex wraps") << Qb("N=$FFFFFFFF") << -1;
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    QTest::newRow("int min") << Qb("N=-2147483648") << (-2147483647 - 1);
    QTest::newRow("int max") << Qb("N=2147483647") << 2147483647;
    QTest::newRow("overflow") << Qb("N=2147483648") << def;
    QTest::newRow("hex overflow") << Qb("N=$100000000") << def;
    QTest::newRow("digits then letters") << Qb("N=12ab") << def;
    QTest::newRow("trailing blank") << Qb("N=12 ") << def;
    QTest::newRow("sign only") << Qb("N=-") << def;
    QTest::newRow("dollar only") << Qb("N=$") << def;
    QTest::newRow("empty value") << Qb("N=") << def;
    QTest::newRow("missing") << Qb("M=1") << def;
    // A line with no '=' has no value and gives the default.
    QTest::newRow("no equals") << Qb("N") << def;
    QTest::newRow("kanji digits") << Qb("N=１２") << def;
}

void TestStringList::readInteger()
{
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    const TStringListEx list({Bytes(line)});
    // The static and member forms must agree, and the lower-case "n" shows that names are matched
    // without regard to ASCII case.
    QCOMPARE(TStringListEx::ReadInteger(list, "N", 77), expected);
    QCOMPARE(list.ReadInteger("n", 77), expected);
}

// An empty value gives the default, and the value is everything after the first '='. When two
// names are equal apart from case, the first line wins. ReadBool takes numbers: 2 and -1 read
// true, 0 and 256 read false, and text that is not a number gives the default.
void TestStringList::readStringAndBool()
{
    const TStringListEx list({"Empty=", "Eq=a=b", "name=first", "NAME=second", "Two=2", "Big=256",
                              "Zero=0", "Neg=-1", "Text=yes"});
    QCOMPARE(Qb(list.ReadString("Empty", "def")), QByteArray("def"));
    QCOMPARE(Qb(list.ReadString("Eq", "")), QByteArray("a=b"));
    QCOMPARE(Qb(list.ReadString("Name", "")), QByteArray("first"));
    QCOMPARE(Qb(list.ReadString("Missing", "def")), QByteArray("def"));

    QCOMPARE(list.ReadBool("Two", false), true);
    QCOMPARE(list.ReadBool("Big", true), false);
    QCOMPARE(list.ReadBool("Zero", true), false);
    QCOMPARE(list.ReadBool("Neg", false), true);
    QCOMPARE(list.ReadBool("Text", true), true);
    QCOMPARE(list.ReadBool("Text", false), false);
    QCOMPARE(list.ReadBool("Missing", true), true);
}

// WriteString replaces the first line whose name matches regardless of case, writes the new
// spelling of the name and leaves later matches alone. An empty value deletes the first match, and
// deleting a name that is absent changes nothing. New names are appended, bools are written as 1
// or 0 and colours by name.
void TestStringList::writersReplaceDeleteAndRespell()
{
    TStringListEx list({"Other=1", "title=old", "Title=second"});
    TStringListEx::WriteString(list, "TITLE", "new");
    QCOMPARE(Lines(list), QList<QByteArray>({"Other=1", "TITLE=new", "Title=second"}));

    list.WriteString("title", "");
    QCOMPARE(Lines(list), QList<QByteArray>({"Other=1", "Title=second"}));
    list.WriteString("absent", "");
    QCOMPARE(list.Count(), 2);

    list.WriteInteger("Num", -12);
    list.WriteBool("On", true);
    list.WriteBool("Off", false);
    list.WriteColor("Col", clRed);
    QCOMPARE(Lines(list), QList<QByteArray>({"Other=1", "Title=second", "Num=-12", "On=1", "Off=0",
                                             "Col=clRed"}));
    QCOMPARE(list.ReadInteger("num", 0), -12);
    QCOMPARE(list.ReadBool("ON", false), true);
    QCOMPARE(list.ReadBool("off", true), false);
}

// Named colours are written as their cl name, and any other value as '$' with eight upper-case hex
// digits, system colours with the high bit set included.
void TestStringList::colours_data()
{
    QTest::addColumn<uint>("colour");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("black") << uint(clBlack) << Qb("clBlack");
    QTest::newRow("red") << uint(clRed) << Qb("clRed");
    QTest::newRow("white") << uint(clWhite) << Qb("clWhite");
    QTest::newRow("none") << uint(clNone) << Qb("clNone");
    QTest::newRow("window") << uint(clWindow) << Qb("clWindow");
    QTest::newRow("info bk") << uint(clInfoBk) << Qb("clInfoBk");
    QTest::newRow("3d dark") << uint(cl3DDkShadow) << Qb("cl3DDkShadow");
    QTest::newRow("plain") << uint(0x00123456) << Qb("$00123456");
    QTest::newRow("hex letters") << uint(0x00ABCDEF) << Qb("$00ABCDEF");
    QTest::newRow("unnamed system") << uint(0x80000020) << Qb("$80000020");
}

void TestStringList::colours()
{
    QFETCH(uint, colour);
    QFETCH(QByteArray, text);
    TStringListEx list;
    list.WriteColor("C", colour);
    QCOMPARE(Qb(list[0]), "C=" + text);
    // The fallback 0x42 matches no row, so a read that fell back to the default would show.
    QCOMPARE(uint(list.ReadColor("C", 0x42)), colour);

    // Names read back whatever the letter case.
    TStringListEx lower({"C=" + Bytes(text.toLower())});
    QCOMPARE(uint(lower.ReadColor("C", 0x42)), colour);
}

// ReadColor also takes plain decimal: 255 reads as clRed and -1 as 0xFFFFFFFF. Unknown names, an
// empty value and non-ASCII text give the default.
void TestStringList::readColorFallsBackToDefault()
{
    const TStringListEx list({"Dec=255", "Neg=-1", "Bad=clReddish", "Empty=", "Jp=赤"});
    QCOMPARE(uint(list.ReadColor("Dec", clBlack)), uint(clRed));
    QCOMPARE(uint(list.ReadColor("Neg", clBlack)), 0xFFFFFFFFu);
    QCOMPARE(uint(list.ReadColor("Bad", clBlue)), uint(clBlue));
    QCOMPARE(uint(list.ReadColor("Empty", clBlue)), uint(clBlue));
    QCOMPARE(uint(list.ReadColor("Jp", clBlue)), uint(clBlue));
    QCOMPARE(uint(list.ReadColor("Missing", clAqua)), uint(clAqua));
    // A load goes on after an unreadable colour.
    QCOMPARE(list.ReadInteger("Dec", 0), 255);
}

// Push appends one escaped field per value; Pop removes the first field and unescapes or parses
// it, so fields come back in the order they were pushed. Field 1 shows the escaped form "a&cb&ac".
void TestStringList::positionalFields()
{
    TStringListEx fields;
    fields.PushInteger(-3);
    fields.PushString("a,b&c");
    fields.PushString("行\r\n2");
    fields.PushInteger(2147483647);
    QCOMPARE(Qb(fields[1]), QByteArray("a&cb&ac"));

    TStringListEx back;
    back.SplitText(fields.JoinText());
    QCOMPARE(back, fields);
    QCOMPARE(back.PopInteger(), -3);
    QCOMPARE(Qb(back.PopString()), QByteArray("a,b&c"));
    QCOMPARE(Qb(back.PopString()), Qb("行\r\n2"));
    QCOMPARE(back.PopInteger(), 2147483647);
    QCOMPARE(back.Count(), 0);

    // A field that is not a number pops as -1 and is still consumed, so the next pop reads 9.
    TStringListEx notNumber({"x1", "9"});
    QCOMPARE(notNumber.PopInteger(), -1);
    QCOMPARE(notNumber.PopInteger(), 9);
}

void TestStringList::popOnEmptyList()
{
    TStringListEx fields;
    fields.PushInteger(5);
    QCOMPARE(fields.PopInteger(), 5);
    // A record written by an older version has fewer fields: reading past
    // the end gives the empty text or -1.
    QCOMPARE(fields.PopInteger(), -1);
    // PopString on an empty list gives empty text and leaves the count at 0.
    QCOMPARE(Qb(fields.PopString()), QByteArray());
    QCOMPARE(fields.Count(), 0);
}

// SameName folds only ASCII letters, and never the trail byte of a two-byte character. '@'/'`' and
// '['/'{' differ by 0x20 but are not letters, so they stay different.
void TestStringList::sameNameFoldsAsciiOnly_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("same");

    QTest::newRow("ascii case") << Qb("Channel") << Qb("cHANNEL") << true;
    QTest::newRow("digits and signs") << Qb("Tv_1-a") << Qb("TV_1-A") << true;
    QTest::newRow("length differs") << Qb("Chan") << Qb("Channel") << false;
    QTest::newRow("@ is not `") << Qb("@") << Qb("`") << false;
    QTest::newRow("[ is not {") << Qb("[") << Qb("{") << false;
    // ア is 83 41 and ヂ is 83 61: only the trail byte differs, by case.
    QTest::newRow("a vs dji") << Qb("ア") << Qb("ヂ") << false;
    QTest::newRow("a vs a") << Qb("ア") << Qb("ア") << true;
    QTest::newRow("se vs ho") << Qb("セ") << Qb("ホ") << false;
    QTest::newRow("kanji 95 41 vs 95 61") << Qb("柊") << Qb("病") << false;
    QTest::newRow("fullwidth letters") << Qb("Ａ") << Qb("ａ") << false;
    // An ASCII letter after a two-byte character is still folded.
    QTest::newRow("kanji then ascii") << Qb("表a") << Qb("表A") << true;
    // The trail bytes 5C and 7C differ by 0x20 but are compared exactly.
    QTest::newRow("trail 5C") << Qb("表") << Qb("\x95\x7C") << false;
    QTest::newRow("half-width kana") << Qb("ｱ") << Qb("ｱ") << true;
    // Half-width katakana single bytes differ by 0x20 here and are not folded.
    QTest::newRow("half-width not folded") << Qb("\xC1") << Qb("\xE1") << false;
}

void TestStringList::sameNameFoldsAsciiOnly()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, same);
    QCOMPARE(TStringListEx::SameName(Bytes(a), Bytes(b)), same);
    // Both argument orders are checked, so the rule must be symmetric.
    QCOMPARE(TStringListEx::SameName(Bytes(b), Bytes(a)), same);
}

// The same folding rule holds for ReadString and for section names in TStringListKey.
void TestStringList::shiftJisNamesAreNotFolded()
{
    const TStringListEx list({"ア=katakana a", "ヂ=katakana dji", "表A=x"});
    QCOMPARE(Qb(list.ReadString("ヂ", "")), QByteArray("katakana dji"));
    QCOMPARE(Qb(list.ReadString("ア", "")), QByteArray("katakana a"));
    QCOMPARE(Qb(list.ReadString("表a", "")), QByteArray("x"));

    TStringListKey key;
    key.SetSection("ア", TStringListEx({"v=1"}));
    QVERIFY(key.GetSection("ヂ") == nullptr);
    key.SetSection("ヂ", TStringListEx({"v=2"}));
    QCOMPARE(key.SectionCount(), 2);
    QCOMPARE(key.GetSection("ア")->ReadInteger("v", 0), 1);
    QCOMPARE(key.GetSection("ヂ")->ReadInteger("v", 0), 2);
}

// SplitFileText ends a line at CR LF, a lone CR or a lone LF. LF followed by CR is two line ends.
// A last line without a line end is kept, empty text gives no lines, and NUL bytes stay inside
// lines.
void TestStringList::fileLineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("lines");

    using L = QList<QByteArray>;
    QTest::newRow("crlf") << Qb("a\r\nb\r\n") << L({"a", "b"});
    QTest::newRow("lone cr") << Qb("a\rb\r") << L({"a", "b"});
    QTest::newRow("lone lf") << Qb("a\nb\n") << L({"a", "b"});
    QTest::newRow("lf cr gives empty line") << Qb("a\n\rb") << L({"a", "", "b"});
    QTest::newRow("crlf crlf") << Qb("a\r\n\r\nb") << L({"a", "", "b"});
    // CR, then CR LF: two line ends with an empty line between them.
    QTest::newRow("cr cr lf") << Qb("a\r\r\nb") << L({"a", "", "b"});
    QTest::newRow("no last line end") << Qb("a\r\nb") << L({"a", "b"});
    QTest::newRow("empty") << Qb("") << L();
    QTest::newRow("one line end") << Qb("\r\n") << L({""});
    QTest::newRow("nul is a byte") << QByteArray("a\0b\r\n\0", 6) << L({QByteArray("a\0b", 3), QByteArray("\0", 1)});
    QTest::newRow("sjis") << Qb("表\r\nソ") << L({Qb("表"), Qb("ソ")});
}

void TestStringList::fileLineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, lines);
    QCOMPARE(Lines(TStringListKey::SplitFileText(Bytes(bytes))), lines);
}

// LoadFromStrings drops all existing sections. A header is a line that starts with '[' and has at
// least three bytes, and its name is what lies between the first and last byte, so "[ab" names
// section "a" and saves as "[a]". Lines before the first header are dropped.
void TestStringList::headerRules()
{
    TStringListKey key;
    key.SetSection("Old", TStringListEx({"gone"}));
    // "[]" and "[x" are two bytes long: content, dropped here before any header.
    key.LoadFromStrings(TStringListEx({"before", "[]", "[x", "[x]", "a", "[]", "[y", "", "[Data]", "b",
                                       "[Data]", "c", "[ab", "[表]"}));
    // Five sections: x, Data, Data, a and 表.
    QCOMPARE(key.SectionCount(), 5);
    QCOMPARE(Qb(key.SectionName(0)), QByteArray("x"));
    QCOMPARE(Lines(key.SectionAt(0)), QList<QByteArray>({"a", "[]", "[y", ""}));
    QCOMPARE(Qb(key.SectionName(1)), QByteArray("Data"));
    QCOMPARE(Qb(key.SectionName(3)), QByteArray("a"));
    QCOMPARE(Qb(key.SectionName(4)), Qb("表"));
    QVERIFY(key.GetSection("Old") == nullptr);
    // Equal names are all kept; look-up finds the first.
    QCOMPARE(Lines(*key.GetSection("data")), QList<QByteArray>({"b"}));
    QCOMPARE(Lines(key.SectionAt(2)), QList<QByteArray>({"c"}));

    // SaveToStrings replaces the old contents of out and writes each header as "[name]" before its
    // lines.
    TStringListEx out({"stale"});
    key.SaveToStrings(out);
    QCOMPARE(Lines(out), QList<QByteArray>({"[x]", "a", "[]", "[y", "", "[Data]", "b", "[Data]", "c", "[a]", Qb("[表]")}));

    // Without any header every line is dropped and no section remains.
    key.LoadFromStrings(TStringListEx({"no", "header", "here"}));
    QCOMPARE(key.SectionCount(), 0);
}

// The writer drops NUL bytes; a header line holding them is read the same
// way, so a file read, saved and read again has the same sections.
void TestStringList::nulInAHeaderReadsAsItIsWritten()
{
    // NUL bytes are removed from a line before it is tested as a header. "[\0]" becomes the
    // two-byte content line "[]", "\0[c]" and "[d]\0" become headers c and d, and "[a\0b]" names
    // section ab.
    const QByteArray file("[S]\r\nx\r\n[\0]\r\n[a\0b]\r\ny\r\n\0[c]\r\n[d]\0\r\nz\r\n", 38);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = Bytes(dir.filePath("nul.ini").toUtf8());
    QVERIFY(platform::ReplaceFileAtomic(path, Bytes(file)));
    TStringListKey first;
    QVERIFY(first.LoadFromFile(path));
    QVERIFY(first.SaveToFile(path));
    // The saved file holds no NUL bytes and ends every line with CR LF.
    QCOMPARE(Qb(ReadBytes(path)), QByteArray("[S]\r\nx\r\n[]\r\n[ab]\r\ny\r\n[c]\r\n[d]\r\nz\r\n"));
    TStringListKey second;
    QVERIFY(second.LoadFromFile(path));
    // The first load and the reload after saving must give the same sections.
    for (const TStringListKey* key : {&first, &second}) {
        QCOMPARE(key->SectionCount(), 4);
        QCOMPARE(Qb(key->SectionName(0)), QByteArray("S"));
        QCOMPARE(Qb(key->SectionName(1)), QByteArray("ab"));
        QCOMPARE(Qb(key->SectionName(2)), QByteArray("c"));
        QCOMPARE(Qb(key->SectionName(3)), QByteArray("d"));
        QCOMPARE(key->SectionAt(0).Count(), 2);   // x and the content line "[]"
        QCOMPARE(Lines(key->SectionAt(1)), QList<QByteArray>({"y"}));
        QCOMPARE(key->SectionAt(2).Count(), 0);
        QCOMPARE(Lines(key->SectionAt(3)), QList<QByteArray>({"z"}));
    }
}

// SetSection stores a copy, and GetSection returns a pointer to the stored section, so writes
// through it change the key. Names match regardless of ASCII case, and replacing a section keeps
// the first spelling of its name.
void TestStringList::sectionsAreLiveAndCopiedIn()
{
    TStringListKey key;
    TStringListEx lines({"A=1"});
    key.SetSection("Channel", lines);
    lines.Add("B=2");
    QCOMPARE(key.GetSection("channel")->Count(), 1);  // a copy went in

    key.GetSection("CHANNEL")->WriteInteger("C", 3);   // the section itself came out
    QCOMPARE(key.GetSection("Channel")->ReadInteger("C", 0), 3);

    key.SetSection("channel", lines);                  // replaces, keeps the spelling
    QCOMPARE(key.SectionCount(), 1);
    QCOMPARE(Qb(key.SectionName(0)), QByteArray("Channel"));
    QCOMPARE(Lines(*key.GetSection("Channel")), QList<QByteArray>({"A=1", "B=2"}));

    key.Clear();
    QCOMPARE(key.SectionCount(), 0);
    QVERIFY(key.GetSection("Channel") == nullptr);
}

// The fixture has three sections found by name regardless of ASCII case, while ア and ヂ stay apart.
// A NUL inside a content line survives loading ("Key=a\0b").
void TestStringList::fixtureLoadsAndSavesByteExact()
{
    TStringListKey key;
    QVERIFY(key.LoadFromFile(Fixture("sections.ini")));
    QCOMPARE(key.SectionCount(), 3);

    const TStringListEx* channel = key.GetSection("channel");
    QVERIFY(channel);
    QCOMPARE(Lines(*channel), QList<QByteArray>({Qb("Name=表示"), "Count=3", "", "Color=clRed"}));
    QCOMPARE(channel->ReadColor("Color", clBlack), clRed);

    const TStringListEx* a = key.GetSection("ア");
    QVERIFY(a);
    QCOMPARE(Lines(*a), QList<QByteArray>({"", QByteArray("Key=a\0b", 7), "[]"}));
    const TStringListEx* dji = key.GetSection("ヂ");
    QVERIFY(dji);
    QCOMPARE(Lines(*dji), QList<QByteArray>({"Last=1"}));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = Bytes(dir.filePath("saved.ini").toUtf8());
    QVERIFY(key.SaveToFile(path));
    // The saved bytes are compared with a second fixture file, byte for byte.
    QCOMPARE(Qb(ReadBytes(path)), Qb(ReadBytes(Fixture("sections_saved.ini"))));

    // Saving over an existing file replaces it whole.
    TStringListKey small;
    small.SetSection("S", TStringListEx({"x"}));
    QVERIFY(small.SaveToFile(path));
    // Only the new short content remains; no bytes of the longer earlier file are left.
    QCOMPARE(Qb(ReadBytes(path)), QByteArray("[S]\r\nx\r\n"));
}

// Saving a key with no sections succeeds and creates an empty file.
void TestStringList::emptyKeySavesEmptyFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = Bytes(dir.filePath("empty.ini").toUtf8());
    TStringListKey key;
    QVERIFY(key.SaveToFile(path));
    QVERIFY(platform::FileExists(path));
    QCOMPARE(Qb(ReadBytes(path)), QByteArray());

    // A section line holding a line end of its own stays one line.
    key.SetSection("S", TStringListEx({"a\r\n[b]", QByteArray("c\0", 2).toStdString(), ""}));
    QVERIFY(key.SaveToFile(path));
    // "a\r\n[b]" is written as "a[b]", the NUL after "c" is dropped and an empty line is a bare CR
    // LF. On reload "a[b]" is not a header because it does not start with '['.
    QCOMPARE(Qb(ReadBytes(path)), QByteArray("[S]\r\na[b]\r\nc\r\n\r\n"));
    TStringListKey back;
    QVERIFY(back.LoadFromFile(path));
    QCOMPARE(back.SectionCount(), 1);
}

// A failed load leaves the existing sections as they were. A failed save into a folder that does
// not exist returns false and creates no file.
void TestStringList::fileErrorsLeaveThingsWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TStringListKey key;
    key.SetSection("Keep", TStringListEx({"v=1"}));
    QVERIFY(!key.LoadFromFile(Bytes(dir.filePath("missing.ini").toUtf8())));
    QCOMPARE(key.SectionCount(), 1);
    QCOMPARE(key.GetSection("Keep")->ReadInteger("v", 0), 1);

    QVERIFY(!key.SaveToFile(Bytes(dir.filePath("no/such/folder/x.ini").toUtf8())));
    QVERIFY(!platform::FileExists(Bytes(dir.filePath("no/such/folder/x.ini").toUtf8())));
}

QTEST_APPLESS_MAIN(TestStringList)
#include "test_stringlist.moc"
