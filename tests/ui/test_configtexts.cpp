// The settings dialog's texts and name checks, without widgets: the channel
// option text, the name of an added recorder, and the recorder and model
// names that OK refuses because they would share or break sections of
// config.ini and define.ini.
#include <string>
#include <vector>

#include <QtTest>

#include "ui/ConfigTexts.h"

using TNames = std::vector<std::string>;
// Registering the vector type lets it be a QTest column and be fetched by QFETCH in the name tests
// below.
Q_DECLARE_METATYPE(TNames)

class TestConfigTexts : public QObject {
    Q_OBJECT

private slots:
    void channelOptionText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("expected");
        // The kind's name is padded with blanks so that " : " and the station name start at offset
        // 24 of the returned text.
        QTest::newRow("kind 1") << 1 << QByteArray::fromStdString("地上アナログ" + std::string(12, ' ') + " : ＮＨＫ総合");
        QTest::newRow("kind 0") << 0 << QByteArray::fromStdString("その他" + std::string(18, ' ') + " : ＮＨＫ総合");
        QTest::newRow("kind 7") << 7 << QByteArray::fromStdString("スカパー110°" + std::string(11, ' ') + " : ＮＨＫ総合");
        // A kind past the table has no name, so the whole 24-wide column is blanks.
        QTest::newRow("outside the table") << 8 << QByteArray::fromStdString(std::string(24, ' ') + " : ＮＨＫ総合");
    }
    void channelOptionText()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, expected);
        const std::string text = ChannelOptionText(kind, "ＮＨＫ総合");
        QCOMPARE(QByteArray::fromStdString(text), expected);
        // The separator's offset is checked on its own, so a changed padding width fails even if
        // the expected strings were edited to match.
        QCOMPARE(text.find(" : "), size_t(24));
    }

    // The number of recorders after the addition; when a name in use has
    // it (letter case ignored), the next number that none has.
    void newRecorderName_data()
    {
        QTest::addColumn<TNames>("names");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("first") << TNames{} << QByteArray("機種名1");
        QTest::newRow("two named otherwise") << TNames{"居間", "書斎"} << QByteArray("機種名3");
        QTest::newRow("two defaults") << TNames{"機種名1", "機種名2"} << QByteArray("機種名3");
        // Two names give 3 after the addition; 機種名3 is taken, so the search counts on to 4 and
        // leaves the gap at 2 unfilled.
        QTest::newRow("gap not filled") << TNames{"機種名1", "機種名3"} << QByteArray("機種名4");
        // One name gives 2 after the addition; 機種名2 is taken, so the result is 3.
        QTest::newRow("after a deletion") << TNames{"機種名2"} << QByteArray("機種名3");
        QTest::newRow("own number taken") << TNames{"機種名2", "居間"} << QByteArray("機種名3");
        // Two names give 3; 3 and 4 are both taken, so the result is 5.
        QTest::newRow("taken, count on") << TNames{"機種名3", "機種名4"} << QByteArray("機種名5");
    }
    void newRecorderName()
    {
        QFETCH(TNames, names);
        QFETCH(QByteArray, expected);
        QCOMPARE(QByteArray::fromStdString(NewRecorderName(names)), expected);
    }

    void recorderNames_data()
    {
        QTest::addColumn<TNames>("names");
        // Otherwise the index of the name that OK refuses.
        QTest::addColumn<int>("refused");   // -1: all accepted
        QTest::newRow("distinct") << TNames{"居間", "書斎", "RD1"} << -1;
        QTest::newRow("none") << TNames{} << -1;
        QTest::newRow("empty") << TNames{"居間", ""} << 1;
        QTest::newRow("line feed") << TNames{"居\n間"} << 0;
        QTest::newRow("carriage return") << TNames{"居間\r"} << 0;
        QTest::newRow("same") << TNames{"居間", "書斎", "居間"} << 2;
        QTest::newRow("same but for letter case") << TNames{"Living", "LIVING"} << 1;
        // Ignoring letter case must not make two different kana equal.
        QTest::newRow("kana with a letter-like second byte differs") << TNames{"ア", "ヂ"} << -1;
        // The refused index is the name that is another name plus a known suffix, whichever comes
        // first in the list; row 72 refuses index 1 for the same reason.
        QTest::newRow("another's option section") << TNames{"RD_Channel", "RD"} << 0;
        QTest::newRow("another's option section, any case") << TNames{"rd", "RD_titlelink"} << 1;
        QTest::newRow("another's first option section") << TNames{"RD", "rd_BCMedhia"} << 1;
        QTest::newRow("a suffix alone is a name") << TNames{"_Channel", "Channel"} << -1;
        // Only known suffixes clash, so RD_Colour may sit beside RD.
        QTest::newRow("not a suffix") << TNames{"RD", "RD_Colour"} << -1;
    }
    void recorderNames()
    {
        QFETCH(TNames, names);
        QFETCH(int, refused);
        const TNameCheck check = CheckRecorderNames(names);
        QCOMPARE(check.Index, refused);
        // Ok() and an empty message must agree with the index in every row.
        QCOMPARE(check.Ok(), refused < 0);
        QCOMPARE(check.Message.empty(), refused < 0);
    }

    void modelNames_data()
    {
        QTest::addColumn<TNames>("names");
        QTest::addColumn<int>("refused");
        // The names of the shipped models must all pass.
        QTest::newRow("shipped") << TNames{"RD-X5", "RD-H1", "RD-H1EX", "RD-XS46", "RD-XS48", "RD-XD91"} << -1;
        QTest::newRow("empty") << TNames{"RD-X5", ""} << 1;
        QTest::newRow("line break") << TNames{"RD-\r\nX5"} << 0;
        QTest::newRow("same") << TNames{"RD-X5", "rd-x5"} << 1;
        // The reserved name is refused in any letter case, but a name that only contains it, as in
        // the last row, is accepted.
        QTest::newRow("RD") << TNames{"rd"} << 0;
        QTest::newRow("TvGenre") << TNames{"RD-X5", "TvGenre"} << 1;
        QTest::newRow("TvColumn") << TNames{"TVCOLUMN"} << 0;
        QTest::newRow("another's encoders") << TNames{"RD-X5_Encode", "RD-X5"} << 0;
        QTest::newRow("another's encoders, any case") << TNames{"RD-X5", "rd-x5_encode"} << 1;
        // Only a leading bracket is refused; a bracket later in the name passes.
        QTest::newRow("a section heading") << TNames{"[RD-X5"} << 0;
        QTest::newRow("a bracket later") << TNames{"RD-[X5]"} << -1;
        QTest::newRow("RD in a name") << TNames{"RD-"} << -1;
    }
    void modelNames()
    {
        QFETCH(TNames, names);
        QFETCH(int, refused);
        const TNameCheck check = CheckModelNames(names);
        QCOMPARE(check.Index, refused);
        QCOMPARE(check.Message.empty(), refused < 0);
    }
};

// No window is opened, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestConfigTexts)
#include "test_configtexts.moc"
