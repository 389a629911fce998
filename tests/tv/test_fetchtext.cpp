// The fetchers' text helpers: the page cursor cuts exactly as the text
// cutting functions do, and numbers are read strictly.
#include <QtTest>

#include "support/TextCut.h"
#include "tv/GetTvText.h"

class TestFetchText : public QObject {
    Q_OBJECT

private slots:
    // Each row gives one text and one marker pair to both the free cutting functions and the
    // cursor. The rows cover a missing start marker, a missing end marker, empty markers, a start
    // marker as the very last byte, and multi-byte text, so the two paths are compared on each of
    // these edges.
    void cursorCutsLikeTheTextFunctions_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("end");
        QTest::newRow("both markers") << QByteArray("ab<TD x>cell</TD>rest</TD>") << QByteArray("<TD")
                                      << QByteArray("</TD>");
        QTest::newRow("no start marker") << QByteArray("cell</TD>rest") << QByteArray("<TD") << QByteArray("</TD>");
        QTest::newRow("no end marker") << QByteArray("ab<TD cell") << QByteArray("<TD") << QByteArray("</TD>");
        QTest::newRow("neither") << QByteArray("plain") << QByteArray("<TD") << QByteArray("</TD>");
        QTest::newRow("empty markers") << QByteArray("a:b") << QByteArray("") << QByteArray("");
        // The start marker is the final byte, so nothing is left after it; both paths must agree
        // on that boundary.
        QTest::newRow("start at the very end") << QByteArray("abc>") << QByteArray(">") << QByteArray("<");
        QTest::newRow("Shift_JIS text") << QByteArray("番組表/ここから<b>表示</b>") << QByteArray("<b>")
                                        << QByteArray("</b>");
        // Markers that are second bytes of "マ" (83 7D), "ソ" (83 5C), "ァ" (83 40).
        QTest::newRow("trail-byte markers") << QByteArray("ドラマ}ソ\\ァ@表\\x}マ}") << QByteArray("}")
                                            << QByteArray("\\");
        QTest::newRow("trail-byte end only") << QByteArray("<b>ドラマ</b>}ドラマ}") << QByteArray("<b>")
                                             << QByteArray("}");
    }
    // The free functions are the reference. Each one takes the remaining text by reference and
    // shrinks it, and the cursor must return the same piece and leave an identical Rest after
    // every call.
    void cursorCutsLikeTheTextFunctions()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, end);
        const std::string t = text.toStdString(), a = start.toStdString(), b = end.toStdString();
        // Two cuts in a row from a cursor that already moved past a prefix.
        const std::string prefix = "prefix|";
        // The cursor starts on a prefix and is moved past it first, so the cuts are checked
        // relative to the cursor position and not the buffer start. SkipPast returns the index
        // just after the marker: 7 for "prefix|".
        TTextCursor cursor(prefix + t);
        QCOMPARE(cursor.SkipPast("|"), int(prefix.size()));
        std::string s = t, expected, got;
        // Two rounds are run because the first round consumes text. The second must then cut from
        // what is left, including rows where the first round found nothing.
        for (int round = 0; round < 2; ++round) {
            CopyTextBetween(a, b, s, expected);
            cursor.CopyBetween(a, b, got);
            QCOMPARE(got, expected);
            ExtractTextBetween(a, b, s, expected);
            cursor.ExtractBetween(a, b, got);
            QCOMPARE(got, expected);
            QCOMPARE(cursor.Rest(), s);
        }
        // A fresh cursor compares SkipPast's return value with SkipPastText, then SplitAt with
        // SplitAtText. Finally Empty must agree with an empty remainder.
        std::string s2 = t;
        TTextCursor c2(t);
        QCOMPARE(c2.SkipPast(b), SkipPastText(b, s2));
        QCOMPARE(c2.Rest(), s2);
        SplitAtText(a, s2, expected);
        c2.SplitAt(a, got);
        QCOMPARE(got, expected);
        QCOMPARE(c2.Rest(), s2);
        QCOMPARE(c2.Empty(), s2.empty());
    }

    void numbersAreReadStrictly_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("two digits") << QByteArray("04") << true << 4;
        QTest::newRow("blanks around") << QByteArray(" 23 ") << true << 23;
        QTest::newRow("empty") << QByteArray("") << false << 0;
        QTest::newRow("sign") << QByteArray("-1") << false << 0;
        QTest::newRow("hexadecimal") << QByteArray("$10") << false << 0;
        QTest::newRow("letter") << QByteArray("1o") << false << 0;
        QTest::newRow("full-width") << QByteArray("１２") << false << 0;
        QTest::newRow("too long") << QByteArray("1234567890") << false << 0;
    }
    void numbersAreReadStrictly()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        int v = 0;
        // ReadDecimal reports success and writes into v. The value is compared only when ok,
        // because the failing rows give no expectation for v.
        QCOMPARE(ReadDecimal(text.toStdString(), v), ok);
        if (ok)
            QCOMPARE(v, value);
        // DecimalOr must return the fallback for every rejected row. No accepted row reads as -7,
        // so a fallback cannot be confused with a parsed value.
        QCOMPARE(DecimalOr(text.toStdString(), -7), ok ? value : -7);
    }

    void lineBreaksAndEnds()
    {
        // CR LF, a lone CR and a lone LF are each dropped, leaving "abcd".
        QCOMPARE(RemoveLineBreaks("a\r\nb\rc\nd"), std::string("abcd"));
        // Tabs, line breaks and spaces go from both ends, while the inner space stays.
        QCOMPARE(TrimControls("\t\r\n a b \r\n"), std::string("a b"));
        QCOMPARE(ReplaceAllText("x<br>y<br>", "<br>", "\r\n"), std::string("x\r\ny\r\n"));
    }
};

QTEST_MAIN(TestFetchText)
#include "test_fetchtext.moc"
