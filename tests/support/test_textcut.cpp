// Marker-based cutting of page text.
#include <QtTest>

#include <string>

#include "support/TextCut.h"

namespace {
// Converts by byte count rather than stopping at a NUL, so embedded zero bytes survive the trip
// both ways.
std::string S(const QByteArray& a) { return a.toStdString(); }
QByteArray Qb(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

class TestTextCut : public QObject {
    Q_OBJECT
private slots:
    void skipPastText_data();
    void skipPastText();
    void splitAtText_data();
    void splitAtText();
    void extractTextBetween_data();
    void extractTextBetween();
    void extractConsumesAPage();
    void copyTextBetween_data();
    void copyTextBetween();
    void copyTextBefore_data();
    void copyTextBefore();
    void markersMatchAtCharacterBoundaries_data();
    void markersMatchAtCharacterBoundaries();
    void aFolderScriptIsCutAtItsRealBrace();
};

void TestTextCut::skipPastText_data()
{
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<QByteArray>("s");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("pos");
    // The returned position is one-based: the first "<b>" starts at index 1, so pos is 2, and the
    // text keeps what follows that first marker only.
    QTest::newRow("first of two") << QByteArray("<b>") << QByteArray("a<b>c<b>d") << QByteArray("c<b>d") << 2;
    QTest::newRow("at start") << QByteArray("ab") << QByteArray("abc") << QByteArray("c") << 1;
    QTest::newRow("whole text") << QByteArray("abc") << QByteArray("abc") << QByteArray() << 1;
    // A missing marker gives 0 and leaves the text whole, so 0 is the not-found answer and found
    // positions start at 1.
    QTest::newRow("missing") << QByteArray("x") << QByteArray("abc") << QByteArray("abc") << 0;
    // An empty marker is treated as not found rather than matching at the start.
    QTest::newRow("empty marker") << QByteArray() << QByteArray("abc") << QByteArray("abc") << 0;
    QTest::newRow("case-sensitive") << QByteArray("<B>") << QByteArray("a<b>c") << QByteArray("a<b>c") << 0;
    // ソ takes two bytes, so 表 begins at index 2 and the one-based answer is 3.
    QTest::newRow("Shift_JIS bytes") << QByteArray("表") << QByteArray("ソ表示") << QByteArray("示") << 3;
}

void TestTextCut::skipPastText()
{
    QFETCH(QByteArray, marker);
    QFETCH(QByteArray, s);
    QFETCH(QByteArray, after);
    QFETCH(int, pos);
    std::string text = S(s);
    QCOMPARE(SkipPastText(S(marker), text), pos);
    QCOMPARE(Qb(text), after);
}

void TestTextCut::splitAtText_data()
{
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<QByteArray>("s");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("found") << QByteArray(",") << QByteArray("a,b,c") << QByteArray("b,c") << QByteArray("a");
    // A marker at index 0 still counts as found: the head is empty and the text loses the marker.
    QTest::newRow("at start") << QByteArray(",") << QByteArray(",b") << QByteArray("b") << QByteArray();
    QTest::newRow("missing") << QByteArray("|") << QByteArray("abc") << QByteArray("abc") << QByteArray();
    QTest::newRow("empty marker") << QByteArray() << QByteArray("abc") << QByteArray("abc") << QByteArray();
}

void TestTextCut::splitAtText()
{
    QFETCH(QByteArray, marker);
    QFETCH(QByteArray, s);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, head);
    std::string text = S(s);
    // Starting the head as "stale" checks that SplitAtText overwrites its output instead of
    // appending or leaving it on a miss.
    std::string h = "stale";
    SplitAtText(S(marker), text, h);
    QCOMPARE(Qb(text), after);
    QCOMPARE(Qb(h), head);
}

void TestTextCut::extractTextBetween_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<QByteArray>("s");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("both") << QByteArray("<td>") << QByteArray("</td>") << QByteArray("x<td>v</td>rest")
                          << QByteArray("rest") << QByteArray("v");
    // Without the start marker the end marker is searched from the beginning, so the value is
    // everything before it.
    QTest::newRow("no start: end from the beginning")
        << QByteArray("<td>") << QByteArray("</td>") << QByteArray("v</td>rest") << QByteArray("rest")
        << QByteArray("v");
    // With no end marker the text is still cut past the start marker, but the value comes back
    // empty.
    QTest::newRow("no end: s after start") << QByteArray("<td>") << QByteArray("</td>")
                                           << QByteArray("x<td>v") << QByteArray("v") << QByteArray();
    QTest::newRow("neither") << QByteArray("<td>") << QByteArray("</td>") << QByteArray("abc")
                             << QByteArray("abc") << QByteArray();
    // The start cut comes first: "a]b[c" is cut to "c", and the "]" before "[" is no longer seen,
    // so the value is empty.
    QTest::newRow("end only before start") << QByteArray("[") << QByteArray("]") << QByteArray("a]b[c")
                                           << QByteArray("c") << QByteArray();
    QTest::newRow("empty end marker") << QByteArray("[") << QByteArray() << QByteArray("a[b")
                                      << QByteArray("b") << QByteArray();
}

void TestTextCut::extractTextBetween()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, end);
    QFETCH(QByteArray, s);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, value);
    std::string text = S(s);
    std::string v = "stale";
    ExtractTextBetween(S(start), S(end), text, v);
    QCOMPARE(Qb(text), after);
    QCOMPARE(Qb(v), value);
}

void TestTextCut::extractConsumesAPage()
{
    // The page text's kanji and kana are compared as the source file's bytes, so the row holds
    // three cells between byte-wise markers.
    std::string page = "<tr><td>番組</td><td>表示</td><td>ソフト</td></tr>";
    std::string cell;
    std::string cells;
    // Each call consumes one cell and its closing tag; the loop ends on the first empty value,
    // which is also what a page with no "<td>" and no "</td>" left gives.
    for (;;) {
        ExtractTextBetween("<td>", "</td>", page, cell);
        if (cell.empty())
            break;
        cells += cell + "|";
    }
    QCOMPARE(Qb(cells), QByteArray("番組|表示|ソフト|"));
    // After the third cell neither marker remains, so the last call leaves "</tr>" untouched.
    QCOMPARE(Qb(page), QByteArray("</tr>"));
}

void TestTextCut::copyTextBetween_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<QByteArray>("s");
    QTest::addColumn<QByteArray>("value");
    // The first "]" after "a[" closes the value, so "y]" is not included.
    QTest::newRow("both") << QByteArray("a[") << QByteArray("]") << QByteArray("xa[1]y]") << QByteArray("1");
    QTest::newRow("start at the very end") << QByteArray("x[") << QByteArray("]") << QByteArray("abcx[")
                                           << QByteArray();
    QTest::newRow("no end: to the end") << QByteArray("[") << QByteArray("]") << QByteArray("a[bc")
                                        << QByteArray("bc");
    // Unlike ExtractTextBetween, a missing start marker gives an empty value instead of searching
    // for the end from the beginning.
    QTest::newRow("no start") << QByteArray("[") << QByteArray("]") << QByteArray("abc]") << QByteArray();
    // The end marker is only looked for after the start marker, so the leading "]" is skipped and
    // "b" is taken.
    QTest::newRow("end before start ignored") << QByteArray("[") << QByteArray("]")
                                              << QByteArray("]a[b]") << QByteArray("b");
    QTest::newRow("empty start marker") << QByteArray() << QByteArray("]") << QByteArray("a]")
                                        << QByteArray();
}

void TestTextCut::copyTextBetween()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, end);
    QFETCH(QByteArray, s);
    QFETCH(QByteArray, value);
    // The source is const here, since CopyTextBetween only reads it.
    const std::string text = S(s);
    std::string v = "stale";
    CopyTextBetween(S(start), S(end), text, v);
    QCOMPARE(Qb(v), value);
}

void TestTextCut::copyTextBefore_data()
{
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<QByteArray>("s");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("first occurrence") << QByteArray("|") << QByteArray("ab|c|d") << QByteArray("ab");
    QTest::newRow("missing: whole") << QByteArray("#") << QByteArray("abc") << QByteArray("abc");
    QTest::newRow("empty marker: whole") << QByteArray() << QByteArray("abc") << QByteArray("abc");
    // A marker at index 0 leaves nothing before it, so the copy is empty rather than whole.
    QTest::newRow("at start") << QByteArray("a") << QByteArray("abc") << QByteArray();
}

void TestTextCut::copyTextBefore()
{
    QFETCH(QByteArray, marker);
    QFETCH(QByteArray, s);
    QFETCH(QByteArray, value);
    std::string v = "stale";
    CopyTextBefore(S(marker), S(s), v);
    QCOMPARE(Qb(v), value);
}

// Markers whose bytes are common second bytes of double-byte characters
// match only where a character begins: "}" is the second byte of "マ"
// (83 7D), "\\" of "ソ" and "表" (83 5C, 95 5C), "@" of "ァ" and of the
// full-width space (83 40, 81 40), "]" of "ゾ" (83 5D), "[" of "ー" (81 5B),
// "{" of "ボ" (83 7B), "c" of "ツ" (83 63). The double quote is never a
// second byte.
void TestTextCut::markersMatchAtCharacterBoundaries_data()
{
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<QByteArray>("s");
    QTest::addColumn<int>("at");   // FindText's answer, -1 for none
    QTest::newRow("} after マ") << QByteArray("}") << QByteArray("ドラマ}x") << 6;
    QTest::newRow("} only inside マ") << QByteArray("}") << QByteArray("ドラマ") << -1;
    QTest::newRow("\\ after ソ") << QByteArray("\\") << QByteArray("ソ\\") << 2;
    QTest::newRow("\\ after 表示表") << QByteArray("\\") << QByteArray("表示表x\\") << 7;
    QTest::newRow("@ after ァ") << QByteArray("@") << QByteArray("ァ@") << 2;
    QTest::newRow("@ after a full-width space") << QByteArray("@") << QByteArray("　　@") << 4;
    QTest::newRow("] after ゾ") << QByteArray("]") << QByteArray("ゾ]") << 2;
    QTest::newRow("[ after ー") << QByteArray("[") << QByteArray("ー[") << 2;
    QTest::newRow("{ after ボ") << QByteArray("{") << QByteArray("ボ{") << 2;
    // マ's trail byte followed by "x" already spells "}x" at index 1; that match is rejected
    // because it begins inside a character, leaving index 3.
    QTest::newRow("two bytes from a trail byte on") << QByteArray("}x") << QByteArray("マx}x") << 3;
    // The marker's leading "c" first matches ツ's trail byte at index 1; the real match begins at
    // index 8, after the eight bytes of ツ1[1]=".
    QTest::newRow("a word from ツ's c on") << QByteArray("c1[1]=\"") << QByteArray("ツ1[1]=\"c1[1]=\"") << 8;
    // Two two-byte kanji and マ take six bytes, so the brace that begins a character sits at index
    // 6.
    QTest::newRow("after a run of lead-range bytes") << QByteArray("}") << QByteArray("東京マ}") << 6;
    QTest::newRow("kanji across two characters") << QByteArray("亜") << QByteArray("ヨ檗") << -1;
    // ヨ is two bytes, so the whole 亜 starts at index 2.
    QTest::newRow("kanji at its place") << QByteArray("亜") << QByteArray("ヨ亜") << 2;
    // "汕" is 9F 88: "亜" (88 9F) first matches across ヨ and 汕, then
    // stands whole after them.
    QTest::newRow("kanji after a match across two") << QByteArray("亜") << QByteArray("ヨ汕亜") << 4;
    // A marker ending in a lead byte (83, the first byte of "マ") would
    // split the character that follows it.
    QTest::newRow("marker ending in a lead byte") << QByteArray("x\x83") << QByteArray("xマ") << -1;
    // ドラマ is six bytes, so the quote is at index 6.
    QTest::newRow("double quote") << QByteArray("\"") << QByteArray("ドラマ\"") << 6;
    QTest::newRow("ASCII text") << QByteArray("</td>") << QByteArray("<td>a</td>") << 5;
}

void TestTextCut::markersMatchAtCharacterBoundaries()
{
    QFETCH(QByteArray, marker);
    QFETCH(QByteArray, s);
    QFETCH(int, at);
    const std::string m = S(marker), text = S(s);
    // FindText takes the text first and the marker second, the reverse of the cutting functions'
    // argument order.
    const std::size_t found = FindText(text, m);
    QCOMPARE(found == std::string::npos ? -1 : static_cast<int>(found), at);
    // Every cutting function finds the same place.
    std::string rest = text;
    // SkipPastText's one-based answer is FindText's index plus one, which also maps not-found (-1)
    // to 0.
    QCOMPARE(SkipPastText(m, rest), at + 1);
    std::string head;
    // Prefixing one ASCII byte shifts every character by one and makes a found head non-empty, so
    // an empty head can only mean not found.
    rest = "<" + text;
    SplitAtText(m, rest, head);
    QCOMPARE(Qb(head), at < 0 ? QByteArray() : Qb("<" + text.substr(0, static_cast<std::size_t>(at))));
    std::string before;
    CopyTextBefore(m, text, before);
    // On a miss CopyTextBefore yields the whole text, matching the missing-marker row of
    // copyTextBefore_data.
    QCOMPARE(Qb(before), Qb(at < 0 ? text : text.substr(0, static_cast<std::size_t>(at))));
    // Searching on from a place found before stays on character boundaries.
    if (at >= 0)
        QCOMPARE(FindText(text + m, m, static_cast<std::size_t>(at) + m.size()), text.size());
}

// The current folder of an entry page ends at the script's "}", not at the
// second byte of the folder name's last character.
void TestTextCut::aFolderScriptIsCutAtItsRealBrace()
{
    // The folder name ends in マ, whose trail byte is "}", so a byte search would cut the script
    // inside the name instead of at the closing brace.
    const std::string page = "function onLoadFolder(){ if (f.value==\"ドラマ\") setFolder(\"0\"); }\r\n";
    std::string section, folder;
    // Cutting at the character-boundary "}" keeps the whole if-statement, name included, in the
    // section.
    CopyTextBetween("function onLoadFolder(){", "}", page, section);
    CopyTextBetween(".value==\"", "\"", section, folder);
    QCOMPARE(Qb(folder), QByteArray("ドラマ"));
    std::string s = page;
    // Extracting up to the real brace takes everything from the name to the last statement and
    // leaves only the line end in s.
    ExtractTextBetween("==\"", "}", s, folder);
    QCOMPARE(Qb(folder), QByteArray("ドラマ\") setFolder(\"0\"); "));
    QCOMPARE(Qb(s), QByteArray("\r\n"));
}

// The applicationless main runs the slots without creating a Qt application object; none of these
// tests needs one.
QTEST_APPLESS_MAIN(TestTextCut)
#include "test_textcut.moc"
