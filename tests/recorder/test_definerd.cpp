// Recorder model definitions: the engine by name, the sections of the
// definition file and the look-up by name.
#include <QtTest>

#include <string>
#include <vector>

#include "helpers/SectionText.h"
#include "recorder/DataDefineRd.h"
#include "support/StringListEx.h"
#include "support/StringListKey.h"

namespace {

using testhelpers::FileText;
using testhelpers::KeyFromText;
using testhelpers::Qb;

// Joins the definition names with "|", giving an empty array when there are none, to compare with
// the data rows.
QByteArray Names(const TDataDefineRd& define)
{
    QByteArray out;
    for (int i = 0; i < define.Items.Count(); ++i) out += (i ? "|" : "") + Qb(define.Items.GetItem(i)->Name);
    return out;
}

}  // namespace

class TestDefineRd : public QObject {
    Q_OBJECT
private slots:
    void engineComesFromItsName_data();
    void engineComesFromItsName();
    void savedFileIsExact();
    void roundTripKeepsEveryField();
    void loading_data();
    void loading();
    void definitionsWithoutNameAreNotWritten();
    void findByNameAndAssign();
};

void TestDefineRd::engineComesFromItsName_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("engine");
    // The rows show that only EngineStr decides. A number alone, an unknown name, or a name in
    // other letter case all give engine 0, and RD-XD91 gives 5 over Engine=0.
    QTest::newRow("number without name") << QByteArray("Engine=5") << 0;
    QTest::newRow("name decides") << QByteArray("Engine=0|EngineStr=RD-XD91") << 5;
    QTest::newRow("H1EX") << QByteArray("EngineStr=RD-H1EX") << 3;
    QTest::newRow("unlisted name") << QByteArray("Engine=4|EngineStr=RD-XZ1") << 0;
    QTest::newRow("other letter case") << QByteArray("EngineStr=rd-xs48") << 0;
}

void TestDefineRd::engineComesFromItsName()
{
    QFETCH(QByteArray, lines);
    QFETCH(int, engine);
    std::vector<std::string> v;
    for (const QByteArray& l : lines.split('|')) v.push_back(l.toStdString());
    TDataDefineRdItem item;
    // Preset to 2 so each row shows loading overwrites the engine even when no line gives it.
    item.Engine = 2;
    QVERIFY(item.LoadFromList(TStringListEx(v)));
    QCOMPARE(int(item.Engine), engine);
    TStringListEx saved;
    item.SaveToList(saved);
    QCOMPARE(saved.ReadInteger("Engine", -1), engine);
    // Saving writes the number back together with RdEngineName of it, so the two keys always
    // agree.
    QCOMPARE(Qb(saved.ReadString("EngineStr", "")), Qb(RdEngineName(engine)));
}

void TestDefineRd::savedFileIsExact()
{
    TDataDefineRd define;
    TDataDefineRdItem* x5 = define.Items.Add();
    x5->Name = "RD-X5,B";
    x5->Folder = x5->ChapterDvd = true;
    x5->NetNaviVer = 2;
    x5->EncoderMax = -1;
    x5->Ex5 = true;
    auto* enc = x5->Encode.Items.Add();
    enc->NameInfo = "R1";
    enc->Value = "1";
    enc->Mode = 0;
    TDataDefineRdItem* xd = define.Items.Add();
    xd->Name = "RD-XD91";
    xd->Engine = 5;
    TStringListKey key;
    QVERIFY(define.SaveToKey(key));
    // The RD list escapes the comma in the name as "&c", but the section name keeps it. Every
    // named item writes all its fields and an _Encode section, even an empty one. Encode entries
    // are one comma-joined line each.
    QCOMPARE(Qb(FileText(key)),
             QByteArray("[RD]\r\nRD-X5&cB\r\nRD-XD91\r\n"
                        "[RD-X5,B]\r\nName=RD-X5,B\r\nFolder=1\r\nAspect=0\r\nChapterDvd=1\r\n"
                        "ChapterMultiVoice=0\r\nChapterSilent=0\r\nAudioLine=0\r\nNetNaviVer=2\r\n"
                        "EncoderMax=-1\r\nLinkageCsAnalog=0\r\nNetNaviSelectStyle=0\r\nEx5=1\r\nEngine=0\r\n"
                        "EngineStr=RD-X5\r\n"
                        "[RD-X5,B_Encode]\r\nNameInfo=R1,Value=1,Mode=R1\r\n"
                        "[RD-XD91]\r\nName=RD-XD91\r\nFolder=0\r\nAspect=0\r\nChapterDvd=0\r\n"
                        "ChapterMultiVoice=0\r\nChapterSilent=0\r\nAudioLine=0\r\nNetNaviVer=0\r\n"
                        "EncoderMax=0\r\nLinkageCsAnalog=0\r\nNetNaviSelectStyle=0\r\nEx5=0\r\nEngine=5\r\n"
                        "EngineStr=RD-XD91\r\n"
                        "[RD-XD91_Encode]\r\n"));

    TDataDefineRd empty;
    TStringListKey emptyKey;
    empty.SaveToKey(emptyKey);
    // An empty set writes only the RD section.
    QCOMPARE(Qb(FileText(emptyKey)), QByteArray("[RD]\r\n"));
    empty.Items.Add();
    // The stale item shows loading replaces the items instead of appending to them.
    empty.LoadFromKey(emptyKey);
    QCOMPARE(empty.Items.Count(), 0);
}

void TestDefineRd::roundTripKeepsEveryField()
{
    TDataDefineRd define;
    TDataDefineRdItem* m = define.Items.Add();
    m->Name = "RD-H1,改";
    // ChapterDvd and Ex5 are left false, so false values are checked through the round trip too.
    m->Folder = m->Aspect = m->ChapterMultiVoice = m->ChapterSilent = m->AudioLine = true;
    m->LinkageCsAnalog = m->NetNaviSelectStyle = true;
    m->NetNaviVer = 3;
    m->EncoderMax = 2;
    m->Engine = 1;
    for (int i = 0; i < 2; ++i) {
        auto* e = m->Encode.Items.Add();
        e->NameInfo = "VR" + std::to_string(i + 1);
        e->Value = std::to_string(i + 1);
        e->Mode = static_cast<std::uint8_t>(i == 0 ? 4 : 2);
    }
    TStringListKey key;
    define.SaveToKey(key);
    const std::string text = FileText(key);
    TDataDefineRd back;
    back.LoadFromKey(KeyFromText(text));
    QCOMPARE(back.Items.Count(), 1);
    const TDataDefineRdItem* b = back.Items.GetItem(0);
    QCOMPARE(Qb(b->Name), Qb("RD-H1,改"));
    QVERIFY(b->Folder && b->Aspect && !b->ChapterDvd && b->ChapterMultiVoice && b->ChapterSilent);
    QVERIFY(b->AudioLine && b->LinkageCsAnalog && b->NetNaviSelectStyle && !b->Ex5);
    QCOMPARE(b->NetNaviVer, 3);
    QCOMPARE(b->EncoderMax, 2);
    QCOMPARE(int(b->Engine), 1);
    QCOMPARE(b->Encode.Items.Count(), 2);
    QCOMPARE(int(b->Encode.Items.GetItem(0)->Mode), 4);
    QCOMPARE(Qb(b->Encode.Items.GetItem(1)->Value), QByteArray("2"));
    TStringListKey again;
    back.SaveToKey(again);
    // Saving what was loaded gives the same bytes again.
    QCOMPARE(Qb(FileText(again)), Qb(text));
}

void TestDefineRd::loading_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("names");
    // A listed name whose section is missing is dropped. Listed duplicates are both kept.
    QTest::newRow("name without section dropped")
        << QByteArray("[RD]\r\nA\r\nB\r\n[B]\r\nName=B\r\n") << QByteArray("B");
    QTest::newRow("same name twice")
        << QByteArray("[RD]\r\nA\r\nA\r\n[A]\r\nName=A\r\nEx5=1\r\n") << QByteArray("A|A");
    QTest::newRow("section without Name takes the listed name")
        << QByteArray("[RD]\r\nRD-XS48\r\n[RD-XS48]\r\nEngineStr=RD-XS48\r\n") << QByteArray("RD-XS48");
    // X survives here, although the first row drops names without a section. So the section [x] is
    // taken as X's, and its empty Name falls back to the listed name.
    QTest::newRow("section with empty Name")
        << QByteArray("[RD]\r\nX\r\n[x]\r\nName=\r\n") << QByteArray("X");
    QTest::newRow("own Name wins over the section name")
        << QByteArray("[RD]\r\nOld\r\n[Old]\r\nName=New\r\n") << QByteArray("New");
    QTest::newRow("escaped list line") << QByteArray("[RD]\r\nA&cB\r\n[A,B]\r\n") << QByteArray("A,B");
    // Without an RD list nothing is loaded, and the stale item is still dropped.
    QTest::newRow("no RD section") << QByteArray("[A]\r\nName=A\r\n") << QByteArray();
}

void TestDefineRd::loading()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, names);
    TDataDefineRd define;
    define.Items.Add()->Name = "stale";
    define.LoadFromKey(KeyFromText(file.toStdString()));
    QCOMPARE(Names(define), names);
}

void TestDefineRd::definitionsWithoutNameAreNotWritten()
{
    TDataDefineRd define;
    define.Items.Add();   // no name
    define.Items.Add()->Name = "RD-X5";
    TStringListKey key;
    define.SaveToKey(key);
    // The unnamed item writes nothing, not even an "_Encode" section. Only RD, RD-X5 and
    // RD-X5_Encode remain.
    QCOMPARE(key.SectionCount(), 3);
    QCOMPARE(key.GetSection("RD")->Lines(), std::vector<std::string>{"RD-X5"});
    QVERIFY(!key.GetSection("_Encode"));
    TDataDefineRd back;
    back.LoadFromKey(KeyFromText(FileText(key)));
    QCOMPARE(Names(back), QByteArray("RD-X5"));
}

void TestDefineRd::findByNameAndAssign()
{
    TDataDefineRd define;
    define.LoadFromKey(KeyFromText("[RD]\r\nA\r\nA\r\n[A]\r\nName=A\r\n[A_Encode]\r\nMode=TS2\r\n"));
    // The lookup is exact in letter case and returns the first of the duplicates.
    QCOMPARE(define.FindByName("A"), define.Items.GetItem(0));
    QCOMPARE(define.FindByName("a"), nullptr);
    QCOMPARE(define.FindByName("B"), nullptr);
    QCOMPARE(define.Items.IndexOfName("A"), 0);
    // The second A reads the same [A] and A_Encode sections, where Mode=TS2 is stored as 3.
    QCOMPARE(int(define.Items.GetItem(1)->Encode.Items.GetItem(0)->Mode), 3);

    TDataDefineRd copy;
    // Assign makes new items with the same fields, including the encode entries, rather than
    // sharing the source's items.
    copy.Assign(define);
    QCOMPARE(Names(copy), QByteArray("A|A"));
    QCOMPARE(int(copy.Items.GetItem(0)->Encode.Items.GetItem(0)->Mode), 3);
    QVERIFY(copy.Items.GetItem(0) != define.Items.GetItem(0));
}

// The definitions need no application object, so the test runs without one.
QTEST_APPLESS_MAIN(TestDefineRd)
#include "test_definerd.moc"
