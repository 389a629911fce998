// Shift_JIS helpers: characters stay whole, including those whose second
// byte looks like ASCII ("表" 95 5C, "ソ" 83 5C, "＝" 81 81 before "@" 40).
#include <QtTest>

#include <climits>
#include <string>
#include <vector>

#include "support/SjisUtil.h"

namespace {
// Converts byte for byte between QByteArray and std::string, so test data written as Qt byte
// arrays can feed the std::string API and results can be compared with QCOMPARE.
std::string S(const QByteArray& a) { return a.toStdString(); }
// The size is passed explicitly, so NUL bytes inside the string are kept instead of ending the
// array.
QByteArray Qb(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// Joins the pieces with ';' so a whole vector can be compared as one QByteArray. An empty vector
// and a vector holding one empty piece both give an empty array.
QByteArray Join(const std::vector<std::string>& list)
{
    QByteArray out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            out += ';';
        out += Qb(list[i]);
    }
    return out;
}
}  // namespace

// Data-driven tests: each *_data slot adds named rows, and QtTest runs the slot of the same name
// once per row, fetching the columns with QFETCH.
class TestSjisUtil : public QObject {
    Q_OBJECT
private slots:
    void leadBytes();
    void length_data();
    void length();
    void copy_data();
    void copy();
    void digits_data();
    void digits();
    void strToInt_data();
    void strToInt();
    void trim_data();
    void trim();
    void inArray();
    void extractBetween_data();
    void extractBetween();
    void splitNumbers_data();
    void splitNumbers();
    void splitNumbersInsertsAtFront();
};

// Checks every byte value 0 to 255 against the lead-byte ranges 0x80–0x9F and 0xE0–0xFF.
// IsKanjiLeadByte looks at the first byte of a string, which gets an "x" after it here so it
// always has a second byte.
void TestSjisUtil::leadBytes()
{
    for (int b = 0; b < 256; ++b) {
        const bool lead = (b >= 0x80 && b <= 0x9F) || b >= 0xE0;
        QCOMPARE(IsSjisLeadByte(static_cast<unsigned char>(b)), lead);
        QCOMPARE(IsKanjiLeadByte(std::string(1, static_cast<char>(b)) + "x"), lead);
    }
    // An empty string has no first byte and never counts as a lead byte.
    QVERIFY(!IsKanjiLeadByte(std::string()));
    QVERIFY(IsKanjiLeadByte("表"));
    QVERIFY(!IsKanjiLeadByte("ｱ"));   // half-width katakana is one byte
}

// KanjiLength counts characters, where a lead byte and the byte after it make one. "a\x81" gives 2
// because a lead byte at the very end stands alone, while "\x81a" gives 1 because the lead byte
// takes 'a' as its second byte.
void TestSjisUtil::length_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("ascii") << QByteArray("abc") << 3;
    QTest::newRow("two wide and a letter") << QByteArray("表示A") << 3;
    // The bytes are 83 5C 5C: the pair 83 5C is one character, so only the last backslash counts
    // on its own, giving 2.
    QTest::newRow("trail 0x5C then backslash") << QByteArray("ソ\\") << 2;
    QTest::newRow("half-width katakana") << QByteArray("ｱｲｳ") << 3;
    QTest::newRow("lone lead byte at end") << QByteArray("a\x81") << 2;
    QTest::newRow("lead byte takes any second byte") << QByteArray("\x81" "a") << 1;
}

void TestSjisUtil::length()
{
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QCOMPARE(KanjiLength(S(text)), count);
}

// KanjiCopy takes a 1-based character index and a count in characters. Index 0 acts like 1, a
// count past the end is clipped, and an index beyond the last character gives empty text. Example:
// "表示A" from 2 for 5 gives "示A".
void TestSjisUtil::copy_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("past the end") << QByteArray("表示A") << 2 << 5 << QByteArray("示A");
    QTest::newRow("first") << QByteArray("表示A") << 1 << 1 << QByteArray("表");
    QTest::newRow("beyond") << QByteArray("表示A") << 4 << 1 << QByteArray();
    QTest::newRow("index 0 counts from 1") << QByteArray("表示A") << 0 << 2 << QByteArray("表示");
    QTest::newRow("count 0") << QByteArray("表示A") << 2 << 0 << QByteArray();
    // Index plus INT_MAX must not overflow; the copy still stops at the end of the text.
    QTest::newRow("huge count") << QByteArray("表示A") << 2 << INT_MAX << QByteArray("示A");
    // Character 2 of "ソ\\ソ" is the lone backslash, not the 5C trail byte of the first ソ.
    QTest::newRow("backslash between two 5C trails") << QByteArray("ソ\\ソ") << 2 << 1 << QByteArray("\\");
    QTest::newRow("whole 5C characters") << QByteArray("表ソ表") << 2 << 2 << QByteArray("ソ表");
}

void TestSjisUtil::copy()
{
    QFETCH(QByteArray, text);
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(QByteArray, result);
    QCOMPARE(Qb(KanjiCopy(S(text), index, count)), result);
}

// IsKanjiDigit looks only at the first character and accepts ASCII 0–9 and full-width ０–９. A lone
// lead byte or empty input gives false.
void TestSjisUtil::digits_data()
{
    QTest::addColumn<QByteArray>("character");
    QTest::addColumn<bool>("digit");
    QTest::newRow("0") << QByteArray("0") << true;
    QTest::newRow("9") << QByteArray("9") << true;
    QTest::newRow("a") << QByteArray("a") << false;
    QTest::newRow("full-width 0") << QByteArray("０") << true;
    QTest::newRow("full-width 9") << QByteArray("９") << true;
    // The two-byte code just below full-width zero is rejected, so the lower bound of the
    // full-width range is checked.
    QTest::newRow("below full-width 0") << QByteArray("\x82\x4E") << false;
    QTest::newRow("full-width A") << QByteArray("Ａ") << false;
    QTest::newRow("first character decides") << QByteArray("5表") << true;
    QTest::newRow("lone lead byte") << QByteArray("\x82") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestSjisUtil::digits()
{
    QFETCH(QByteArray, character);
    QFETCH(bool, digit);
    QCOMPARE(IsKanjiDigit(S(character)), digit);
}

// KanjiStrToIntDef collects every digit character anywhere in the text, ASCII or full-width, and
// skips everything else, signs included. "第12話(3)" yields the digits 1, 2, 3 and so 123. No digit,
// or a value above INT_MAX, gives the default.
void TestSjisUtil::strToInt_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("digits around text") << QByteArray("第12話(3)") << 123;
    QTest::newRow("no digit") << QByteArray("なし") << -1;
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("full-width") << QByteArray("１２") << 12;
    QTest::newRow("mixed widths") << QByteArray("１2３") << 123;
    QTest::newRow("sign skipped") << QByteArray("-5") << 5;
    QTest::newRow("largest") << QByteArray("2147483647") << INT_MAX;
    // 2147483648 is one more than INT_MAX, so the default comes back rather than a wrapped value.
    QTest::newRow("overflow by one") << QByteArray("2147483648") << -1;
    QTest::newRow("long overflow") << QByteArray("99999999999999999999999") << -1;
    QTest::newRow("full-width overflow") << QByteArray("９９９９９９９９９９") << -1;
    // Leading zeros add nothing to the value, so sixteen digits still fit.
    QTest::newRow("leading zeros fit") << QByteArray("0000000000000042") << 42;
    // 82 82 4F is "ｂ" then "O"; read byte-wise from the second byte it
    // would look like a full-width zero.
    QTest::newRow("no digit across characters") << QByteArray("ｂO") << -1;
    // The lead byte 82 pairs with '5' as one character, so no digit is seen.
    QTest::newRow("lead byte swallows a digit") << QByteArray("\x82" "5") << -1;
    // The 5C trail bytes of 表 and ソ are not read as separate characters; only 1 and 2 count,
    // giving 12.
    QTest::newRow("after 5C trail") << QByteArray("表1ソ2") << 12;
}

void TestSjisUtil::strToInt()
{
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    QCOMPARE(KanjiStrToIntDef(S(text), -1), value);
}

// KanjiTrim strips half-width spaces and two-byte full-width spaces from both ends and keeps inner
// ones. Text made only of spaces comes back unchanged, and tabs are not removed.
void TestSjisUtil::trim_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("both widths both ends") << QByteArray("　 abc 　") << QByteArray("abc");
    QTest::newRow("only full-width spaces") << QByteArray("　　　") << QByteArray("　　　");
    QTest::newRow("only half-width spaces") << QByteArray("  ") << QByteArray("  ");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("inner spaces kept") << QByteArray(" a 　b ") << QByteArray("a 　b");
    // 81 81 40: "＝" then "@"; the last two bytes are not a full-width space.
    QTest::newRow("equals sign then at") << QByteArray("＝@") << QByteArray("＝@");
    QTest::newRow("equals at with blanks") << QByteArray("　a＝@　") << QByteArray("a＝@");
    // 81 20 is one character, not a space.
    QTest::newRow("lead byte then space") << QByteArray("a\x81 ") << QByteArray("a\x81 ");
    // The half-width space after ソ is removed even though ソ ends in the byte 5C.
    QTest::newRow("5C trails") << QByteArray("　表ソ ") << QByteArray("表ソ");
    QTest::newRow("tab is not a space") << QByteArray("\tab\t") << QByteArray("\tab\t");
}

void TestSjisUtil::trim()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, result);
    QCOMPARE(Qb(KanjiTrim(S(text))), result);
}

// KanjiInArray needs an exact, case-sensitive match of whole entries. An empty name matches an
// empty entry, and an empty list matches nothing.
void TestSjisUtil::inArray()
{
    const std::vector<std::string> names = {"SP", "表示", ""};
    QVERIFY(KanjiInArray("SP", names));
    QVERIFY(KanjiInArray("表示", names));
    QVERIFY(KanjiInArray("", names));
    QVERIFY(!KanjiInArray("sp", names));
    QVERIFY(!KanjiInArray("表", names));
    QVERIFY(!KanjiInArray("SP", {}));
}

// Start markers are tried in array order and the first one found wins; end markers are then tried
// the same way in the text after it. "between" gets the text between the two markers and "rest"
// gets what follows the end marker. On failure both outputs keep their old values.
void TestSjisUtil::extractBetween_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("between");
    QTest::addColumn<QByteArray>("rest");
    // Markers of the episode-count reader: starts "／全", "【全"; ends "話】", "話".
    QTest::newRow("first pair") << QByteArray("第1話／全12話】終") << true << QByteArray("12")
                                << QByteArray("終");
    QTest::newRow("second start") << QByteArray("【全10話】") << true << QByteArray("10") << QByteArray();
    QTest::newRow("array order, not position")
        << QByteArray("【全10話】あ／全12話") << true << QByteArray("12") << QByteArray();
    // "話】" is tried before "話", so the later "話】" ends the match and "3話です" lies between.
    QTest::newRow("end marker order") << QByteArray("／全3話です話】") << true
                                      << QByteArray("3話です") << QByteArray();
    // With no start marker both outputs stay "old", which also shows the empty first start marker
    // is not treated as a match.
    QTest::newRow("no start") << QByteArray("全12話") << false << QByteArray("old") << QByteArray("old");
    QTest::newRow("no end") << QByteArray("／全12回") << false << QByteArray("old") << QByteArray("old");
}

void TestSjisUtil::extractBetween()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, found);
    QFETCH(QByteArray, between);
    QFETCH(QByteArray, rest);
    std::string b = "old";
    std::string r = "old";
    // The outputs start as "old" so a failed call that leaves them untouched can be checked.
    QCOMPARE(KanjiExtractBetween(S(text), {"", "／全", "【全"}, {"話】", "話"}, b, r), found);
    QCOMPARE(Qb(b), between);
    QCOMPARE(Qb(r), rest);
}

// KanjiSplitNumbers cuts a title at the separators used in these rows (＃, #, (, comma, ♯). The
// head text comes first, then each number. Separators are dropped, and text after a number is
// lost.
void TestSjisUtil::splitNumbers_data()
{
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArray>("pieces");   // joined with ";"
    QTest::newRow("full-width hash") << QByteArray("ドラマ＃3") << QByteArray("ドラマ;3");
    QTest::newRow("brackets") << QByteArray("Title(12)") << QByteArray("Title;12");
    QTest::newRow("hash and comma") << QByteArray("Title #1,2") << QByteArray("Title ;1;2");
    QTest::newRow("no separator") << QByteArray("第2話") << QByteArray("第2話");
    // A number with no separator before it stays part of the head.
    QTest::newRow("number without separator") << QByteArray("Title 12") << QByteArray("Title 12");
    // The comma is dropped even though nothing after it is a number, so "A,B" comes back as the
    // single piece "AB".
    QTest::newRow("separator lost") << QByteArray("A,B") << QByteArray("AB");
    QTest::newRow("text after number lost") << QByteArray("Title(12) (再)") << QByteArray("Title;12");
    QTest::newRow("numbers only") << QByteArray("12(3)") << QByteArray("12;3");
    QTest::newRow("music sharp, full-width digits") << QByteArray("歌♯１２") << QByteArray("歌;１２");
    // ソ ends in 5C, yet the "(" after it is still found as a separator.
    QTest::newRow("5C trail before number") << QByteArray("ソ(3)") << QByteArray("ソ;3");
    QTest::newRow("5C trails in head") << QByteArray("表ソ表＃1") << QByteArray("表ソ表;1");
}

void TestSjisUtil::splitNumbers()
{
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, pieces);
    std::vector<std::string> list;
    KanjiSplitNumbers(S(title), list);
    QCOMPARE(Join(list), pieces);
}

// New pieces go in front of what the list already holds, in title order, and the old entries
// follow.
void TestSjisUtil::splitNumbersInsertsAtFront()
{
    std::vector<std::string> list = {"old"};
    KanjiSplitNumbers("A(1)(2)", list);
    QCOMPARE(Join(list), QByteArray("A;1;2;old"));
    std::vector<std::string> empty;
    // An empty title adds nothing to the list.
    KanjiSplitNumbers("", empty);
    QVERIFY(empty.empty());
}

QTEST_APPLESS_MAIN(TestSjisUtil)
#include "test_sjisutil.moc"
