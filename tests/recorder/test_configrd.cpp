// Recorder configuration: the recorder record and its protected passwords,
// the channel map, the mark colours and the sections of all recorders.
#include <QtTest>

#include <QTemporaryDir>

#include <string>
#include <vector>

#include "helpers/SectionText.h"
#include "platform/Barrier.h"
#include "platform/Cp932.h"
#include "platform/Files.h"
#include "platform/Secret.h"
#include "recorder/DataConfigRd.h"
#include "support/StringListEx.h"
#include "support/StringListKey.h"

namespace {

using testhelpers::FileText;
using testhelpers::KeyFromText;
using testhelpers::Qb;

// Wraps inline key=value texts into a TStringListEx so a test can hand LoadFromList a record it
// wrote by hand; the vector is moved in, so callers pass temporaries.
TStringListEx Lines(std::vector<std::string> lines) { return TStringListEx(std::move(lines)); }

// Substring test used to prove that a saved file's text holds no clear password; an empty part
// always counts as found.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The record a save of r writes.
TStringListEx Saved(const TDataConfigRdItem& r)
{
    // A fresh list on each call, so a test can compare what two saves of one record write without
    // clearing anything; the result of SaveToList is not checked here.
    TStringListEx lines;
    r.SaveToList(lines);
    return lines;
}

}  // namespace

// QTest runs each private slot as one test, with initTestCase before the first and cleanupTestCase
// after the last; the two temporary folders below outlive every test.
class TestConfigRd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void newRecordSavesAndLoadsBack();
    void loadDefaultsAndScheme_data();
    void loadDefaultsAndScheme();
    void unreadableColourKeepsTheDefault();
    void mailMessageLineBreaksBecomeBlanks();
    void passwordsAreNeverWrittenInClear();
    void legacyPlainPasswordIsProtectedAtTheNextSave();
    void unreadablePasswordIsWrittenBackUnchanged();
    void assignCarriesThePasswordState();
    void passwordThatCannotBeProtectedIsNeverLost();
    void aFailedSaveWritesBackWhatTheLastSaveWrote();
    void channelMap();
    void markColours();
    void recordersAndTheirSections();
    void countIsBoundedBySectionsPresent_data();
    void countIsBoundedBySectionsPresent();
    void recordersOfOneNameShareSections();
    void japaneseNamesAreNotFoldedTogether();

private:
    // The key folder the tests protect passwords with; it lives as long as the test object, so
    // protected texts written by one test stay readable in later ones.
    QTemporaryDir keys_;
    // A second key folder: texts protected under keys_ read back as empty while it is current,
    // which the unreadable-password test relies on.
    QTemporaryDir otherKeys_;
};

void TestConfigRd::initTestCase()
{
    // Stops the run here if either temporary folder could not be made, before any test points the
    // key folder at it.
    QVERIFY(keys_.isValid() && otherKeys_.isValid());
    // Every test starts with keys_ as the key folder; tests that switch to another folder switch
    // back to keys_ before they end.
    platform::SetKeyFolderForTest(keys_.path().toStdString());
}

// Passes an empty path so the key folder set in initTestCase does not stay set after the run.
void TestConfigRd::cleanupTestCase() { platform::SetKeyFolderForTest(std::string()); }

void TestConfigRd::newRecordSavesAndLoadsBack()
{
    // A default record saved gives exactly these twelve keys in this order; no Name, Host, User or
    // MatineCode key appears while those are empty.
    TDataConfigRdItem fresh;
    TStringListEx lines;
    QVERIFY(fresh.SaveToList(lines));
    const std::vector<std::string> expected = {
        "LineBsAnalog=0", "LineBsDigital=0", "LineCsAnalog=0", "LineCsDigital=0", "Port=80",
        "EnablePassword=0", "RecMarkText=●", "RecMarkColor=clRed", "MailUsed=0",
        "MailMessage=open %pass %date %time1 %time2 %ch %rate %audio ", "DebugRead=0", "DebugWrite=0",
    };
    QCOMPARE(lines.Lines(), expected);
    TDataConfigRdItem back;
    // Cleared first so the checks below prove LoadFromList took these values from the lines rather
    // than from constructor defaults.
    back.RecMarkText.clear();
    back.MailMessage.clear();
    back.LoadFromList(lines);
    QCOMPARE(Qb(back.RecMarkText), Qb("●"));
    QCOMPARE(back.RecMarkColor, clRed);
    QCOMPARE(back.Port, 80);
    QCOMPARE(Qb(back.MailMessage), QByteArray("open %pass %date %time1 %time2 %ch %rate %audio "));
    // No MatineCode key was saved, yet it reads back as "RD": a load fills a missing model code
    // with that value, and loadDefaultsAndScheme shows it even replaces a code already set.
    QCOMPARE(Qb(back.MatineCode), QByteArray("RD"));

    TDataConfigRdItem full;
    full.Name = "居間";
    full.Host = "192.168.0.5";
    full.MatineCode = "RD-XS46";
    // A negative line setting must come back unchanged after a save and load.
    full.LineCsDigital = -2;
    full.Port = 8080;
    full.EnablePassword = true;
    full.User = "user";
    // A colour with no name is written as a dollar sign and eight hex digits: 0x123456 is saved as
    // $00123456.
    full.RecMarkColor = 0x123456;
    full.MailUsed = true;
    full.MailAddress = "rd@example.invalid";
    // An empty MailMessage is left out of the saved lines, and loading those lines gives an empty
    // message, not the default template, as the checks below show.
    full.MailMessage.clear();
    full.DebugWrite = true;
    lines.Clear();
    full.SaveToList(lines);
    QCOMPARE(lines.IndexOfName("MailMessage"), -1);
    // Once set, Name is the first saved key and Host the second, ahead of the line settings.
    QCOMPARE(Qb(lines[0]), Qb("Name=居間"));
    QCOMPARE(Qb(lines[1]), QByteArray("Host=192.168.0.5"));
    QCOMPARE(Qb(lines.ReadString("RecMarkColor", "")), QByteArray("$00123456"));
    TDataConfigRdItem again;
    again.LoadFromList(lines);
    QCOMPARE(Qb(again.Name), Qb("居間"));
    QCOMPARE(Qb(again.MatineCode), QByteArray("RD-XS46"));
    QCOMPARE(again.LineCsDigital, -2);
    QCOMPARE(again.Port, 8080);
    // DebugRead was left false, so only the three flags set above read back true.
    QVERIFY(again.EnablePassword && again.MailUsed && again.DebugWrite && !again.DebugRead);
    QCOMPARE(again.RecMarkColor, TColor(0x123456));
    QCOMPARE(Qb(again.MailMessage), QByteArray());
}

void TestConfigRd::loadDefaultsAndScheme_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("loaded");
    QTest::newRow("scheme removed") << QByteArray("http://rd.local/") << QByteArray("rd.local/");
    QTest::newRow("capital scheme kept") << QByteArray("HTTP://rd.local") << QByteArray("HTTP://rd.local");
    QTest::newRow("up to the first marker") << QByteArray("x http://a http://b") << QByteArray("a http://b");
    QTest::newRow("plain") << QByteArray("10.0.0.1") << QByteArray("10.0.0.1");
}

void TestConfigRd::loadDefaultsAndScheme()
{
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, loaded);
    // Each field here differs from what a load supplies, so the checks show what a load keeps when
    // its key is missing (Name, Port) and what it resets (MatineCode to "RD", MailUsed, DebugRead
    // and MailAddress cleared).
    TDataConfigRdItem r;
    r.Name = "kept";
    r.MatineCode = "RD-X5";
    r.MailUsed = r.DebugRead = true;
    r.MailAddress = "old";
    r.Port = 81;
    r.LoadFromList(Lines({"Host=" + host.toStdString()}));
    QCOMPARE(Qb(r.Host), loaded);
    QCOMPARE(Qb(r.Name), QByteArray("kept"));
    QCOMPARE(r.Port, 81);
    QCOMPARE(Qb(r.MatineCode), QByteArray("RD"));
    QVERIFY(!r.MailUsed && !r.DebugRead);
    QCOMPARE(Qb(r.MailAddress), QByteArray());
}

void TestConfigRd::unreadableColourKeepsTheDefault()
{
    TDataConfigRdItem r;
    // The load still returns true: only the unreadable colour falls back to clRed, and the keys
    // after it load as usual.
    QVERIFY(r.LoadFromList(Lines({"Name=a", "RecMarkColor=reddish", "MailUsed=1", "DebugRead=1"})));
    QCOMPARE(r.RecMarkColor, clRed);
    QVERIFY(r.MailUsed);
    QVERIFY(r.DebugRead);

    TDataConfigRdConfigEncodeItem colours;
    TStringListEx record;
    record.SplitText("Mode=TS2,ColorBack=??,ColorEdge=clBlue,ColorFont=#FFF");
    colours.LoadFromList(record);
    QCOMPARE(int(colours.Mode), 3);
    QCOMPARE(colours.ColorBack, clRed);
    QCOMPARE(colours.ColorEdge, clBlue);
    // clWhite is also what a record without ColorFont loads to (see markColours), so this check
    // cannot tell whether "#FFF" itself was read.
    QCOMPARE(colours.ColorFont, clWhite);
}

void TestConfigRd::mailMessageLineBreaksBecomeBlanks()
{
    TDataConfigRdItem r;
    // Each of \r\n, \n and \r becomes one blank on save, so the two \r\n pairs before "end" give
    // two blanks; the record in memory keeps its breaks.
    r.MailMessage = "open %pass\r\n%date\n%time1\r%ch\r\n\r\nend";
    TStringListEx lines;
    r.SaveToList(lines);
    QCOMPARE(Qb(lines.ReadString("MailMessage", "")), QByteArray("open %pass %date %time1 %ch  end"));
    QCOMPARE(Qb(r.MailMessage), QByteArray("open %pass\r\n%date\n%time1\r%ch\r\n\r\nend"));

    // Written to a file and read back, the template stays one key.
    TStringListKey key;
    // Round trip through the file text, as the other tests do with KeyFromText(FileText(key)):
    // after the line breaks are replaced, the template parses back as one key.
    key.SetSection("S", lines);
    TStringListKey read = KeyFromText(FileText(key));
    TDataConfigRdItem back;
    back.LoadFromList(*read.GetSection("S"));
    QCOMPARE(Qb(back.MailMessage), QByteArray("open %pass %date %time1 %ch  end"));
    QVERIFY(!back.DebugRead);
}

void TestConfigRd::passwordsAreNeverWrittenInClear()
{
    TDataConfigRdItem r;
    r.Password = "webSecret9";
    r.MailPassword = "mailSecret7";
    TStringListEx lines;
    // Save replaces each password with a protected text that IsProtected recognises; the whole
    // section text must contain neither clear value.
    r.SaveToList(lines);
    TStringListKey key;
    key.SetSection("RD_Config_0", lines);
    const std::string text = FileText(key);
    QVERIFY(!Contains(text, "webSecret9"));
    QVERIFY(!Contains(text, "mailSecret7"));
    QVERIFY(platform::IsProtected(lines.ReadString("Password", "")));
    QVERIFY(platform::IsProtected(lines.ReadString("MailPassword", "")));

    TDataConfigRdItem back;
    // With the same key folder the protected texts load back to the clear passwords.
    back.LoadFromList(lines);
    QCOMPARE(Qb(back.Password), QByteArray("webSecret9"));
    QCOMPARE(Qb(back.MailPassword), QByteArray("mailSecret7"));

    // Unchanged, the same protected text is written again; changed, a new one.
    TStringListEx again;
    // Saving an unchanged loaded password writes the identical protected text, so a text read in
    // is reused rather than protected again; a changed password gets a different text.
    back.SaveToList(again);
    QCOMPARE(Qb(again.ReadString("Password", "")), Qb(lines.ReadString("Password", "")));
    back.Password = "changed";
    // A cleared MailPassword drops its key altogether, and loading then gives an empty value.
    back.MailPassword.clear();
    again.Clear();
    back.SaveToList(again);
    QVERIFY(again.ReadString("Password", "") != lines.ReadString("Password", ""));
    QCOMPARE(again.IndexOfName("MailPassword"), -1);
    TDataConfigRdItem third;
    third.LoadFromList(again);
    QCOMPARE(Qb(third.Password), QByteArray("changed"));
    QCOMPARE(Qb(third.MailPassword), QByteArray());
}

void TestConfigRd::legacyPlainPasswordIsProtectedAtTheNextSave()
{
    TDataConfigRdItem r;
    // Values that are not protected texts load as they stand; the next save protects both, so
    // neither clear value remains in the file.
    r.LoadFromList(Lines({"Password=oldPlain", "MailPassword=oldMail"}));
    QCOMPARE(Qb(r.Password), QByteArray("oldPlain"));
    QCOMPARE(Qb(r.MailPassword), QByteArray("oldMail"));
    TStringListEx lines;
    r.SaveToList(lines);
    TStringListKey key;
    key.SetSection("S", lines);
    QVERIFY(!Contains(FileText(key), "oldPlain"));
    QVERIFY(!Contains(FileText(key), "oldMail"));
    QVERIFY(platform::IsProtected(lines.ReadString("Password", "")));
    QVERIFY(platform::IsProtected(lines.ReadString("MailPassword", "")));
    TDataConfigRdItem back;
    back.LoadFromList(lines);
    QCOMPARE(Qb(back.Password), QByteArray("oldPlain"));
    QCOMPARE(Qb(back.MailPassword), QByteArray("oldMail"));
}

void TestConfigRd::unreadablePasswordIsWrittenBackUnchanged()
{
    TDataConfigRdItem r;
    // Protected under keys_; once otherKeys_ is current the text cannot be read, so Password loads
    // empty, yet the save writes the foreign text back unchanged rather than losing it.
    r.Password = "other user's";
    TStringListEx lines;
    r.SaveToList(lines);
    const std::string foreign = lines.ReadString("Password", "");

    platform::SetKeyFolderForTest(otherKeys_.path().toStdString());
    TDataConfigRdItem here;
    here.LoadFromList(lines);
    QCOMPARE(Qb(here.Password), QByteArray());
    TStringListEx saved;
    here.SaveToList(saved);
    QCOMPARE(Qb(saved.ReadString("Password", "")), Qb(foreign));

    // A password typed after such a load replaces the foreign text with one protected under the
    // current key, which reads back correctly.
    here.Password = "typed anew";
    saved.Clear();
    here.SaveToList(saved);
    const std::string mine = saved.ReadString("Password", "");
    QVERIFY(mine != foreign);
    QVERIFY(platform::IsProtected(mine));
    TDataConfigRdItem back;
    back.LoadFromList(saved);
    QCOMPARE(Qb(back.Password), QByteArray("typed anew"));
    // Restores keys_ for the tests that follow.
    platform::SetKeyFolderForTest(keys_.path().toStdString());
}

void TestConfigRd::assignCarriesThePasswordState()
{
    TDataConfigRdItem r;
    r.Password = "p1";
    TStringListEx lines;
    r.SaveToList(lines);
    TDataConfigRdItem loaded;
    loaded.LoadFromList(lines);
    TDataConfigRdItem copy;
    // Assign carries the protected text read with the password as well, so the copy saves the very
    // text the file held instead of a new one.
    copy.Assign(loaded);
    QCOMPARE(Qb(copy.Password), QByteArray("p1"));
    TStringListEx saved;
    copy.SaveToList(saved);
    QCOMPARE(Qb(saved.ReadString("Password", "")), Qb(lines.ReadString("Password", "")));
}

// Without a usable key no password is protected: each stored text is
// written back as it was read (protected or plain), a password typed since
// stays in memory only, every failure is reported in Japanese with the
// password's name and where the key should be (never the password), and
// nothing new is written in clear.
void TestConfigRd::passwordThatCannotBeProtectedIsNeverLost()
{
    TDataConfigRdItem source;
    source.Name = "居間";
    source.Password = "protectedOld";
    TStringListEx lines;
    source.SaveToList(lines);
    const std::string protectedOld = lines.ReadString("Password", "");
    lines.WriteString("MailPassword", "plainOld");   // an older file's clear value

    QTemporaryDir dir;
    const std::string blocker = dir.path().toStdString() + "/file";
    QVERIFY(platform::ReplaceFileAtomic(blocker, "x"));
    platform::SetKeyFolderForTest(blocker + "/tivalo");   // its parent is a file: no key
    std::vector<std::string> reports;
    // Reports are collected here so the test can count and compare them; the reporter is set back
    // to nullptr before the test ends.
    platform::SetExceptionReporter([&](const std::string& m) { reports.push_back(m); });

    TDataConfigRdItem r;
    r.LoadFromList(lines);
    // The clear MailPassword from the older file loads as it is even though no key can be read.
    QCOMPARE(Qb(r.MailPassword), QByteArray("plainOld"));
    TStringListEx saved;
    r.SaveToList(saved);
    QCOMPARE(Qb(saved.ReadString("Password", "")), Qb(protectedOld));   // nothing to protect: no report
    QCOMPARE(Qb(saved.ReadString("MailPassword", "")), QByteArray("plainOld"));
    const std::string why = "（保護に使う鍵 " + platform::Cp932FromUtf8(blocker) +
                            "/tivalo/key を読み込むことも作ることもできません）。";
    // The single report is about the clear MailPassword: it needs protecting but cannot be, so it
    // is written back as it was read.
    QCOMPARE(int(reports.size()), 1);
    QCOMPARE(Qb(reports[0]),
             Qb("録画機「居間」の録画予約パスワードを保護できませんでした" + why + "設定ファイルには、このパスワードを元のまま残します。"));

    // Both passwords typed during the run: the saved lines keep the texts read before, the new
    // values stay in r, and one report per password comes, Password before MailPassword.
    r.Password = "typedNew";
    r.MailPassword = "typedMail";
    saved.Clear();
    reports.clear();
    r.SaveToList(saved);
    QCOMPARE(Qb(saved.ReadString("Password", "")), Qb(protectedOld));
    QCOMPARE(Qb(saved.ReadString("MailPassword", "")), QByteArray("plainOld"));
    TStringListKey key;
    key.SetSection("S", saved);
    // Neither typed value reaches the section text.
    QVERIFY(!Contains(FileText(key), "typed"));
    const std::string keptInMemory =
        "このパスワードはプログラムを終了するまでメモリーの中だけに保持し、設定ファイルのパスワードは元のままにします。";
    QCOMPARE(int(reports.size()), 2);
    QCOMPARE(Qb(reports[0]), Qb("この実行中に設定した録画機「居間」のパスワードを保護できませんでした" + why + keptInMemory));
    QCOMPARE(Qb(reports[1]),
             Qb("この実行中に設定した録画機「居間」の録画予約パスワードを保護できませんでした" + why + keptInMemory));
    QCOMPARE(Qb(r.Password), QByteArray("typedNew"));

    // A new recorder's first password, with no text read before: left out.
    TDataConfigRdItem fresh;
    // No text was read for this record, so there is nothing to write back and the Password key is
    // omitted.
    fresh.Password = "firstEver";
    saved.Clear();
    fresh.SaveToList(saved);
    QCOMPARE(saved.IndexOfName("Password"), -1);

    // Both overrides are undone before the last check, so the key can be read again.
    platform::SetExceptionReporter(nullptr);
    platform::SetKeyFolderForTest(keys_.path().toStdString());
    // With the key back, the file still gives the passwords it had.
    TDataConfigRdItem back;
    // The section written without a key gives the original passwords once the key is back, so the
    // failed saves lost nothing.
    back.LoadFromList(*key.GetSection("S"));
    QCOMPARE(Qb(back.Password), QByteArray("protectedOld"));
    QCOMPARE(Qb(back.MailPassword), QByteArray("plainOld"));
}

// A save that cannot protect writes back what the file holds by then: the
// protected text of the last save, not the text read at start-up (an older
// password, or a plain value the last save protected), and no key the last
// save left out.
void TestConfigRd::aFailedSaveWritesBackWhatTheLastSaveWrote()
{
    TDataConfigRdItem source;
    source.Password = "passwordA";
    // First save protects passwordA; the clear MailPassword added next is what the load below
    // reads.
    TStringListEx file = Saved(source);
    file.WriteString("MailPassword", "plainMail");   // an older file's clear value
    TDataConfigRdItem r;
    r.LoadFromList(file);
    // Saved with the key, passwordB and the clear mail value are both protected; these two texts
    // are what a later failing save must fall back to.
    r.Password = "passwordB";
    const TStringListEx written = Saved(r);
    const std::string protectedB = written.ReadString("Password", "");
    const std::string protectedMail = written.ReadString("MailPassword", "");
    QVERIFY(platform::IsProtected(protectedB) && platform::IsProtected(protectedMail));

    QTemporaryDir dir;
    const std::string blocker = dir.path().toStdString() + "/file";
    QVERIFY(platform::ReplaceFileAtomic(blocker, "x"));
    const std::string noKey = blocker + "/tivalo";   // its parent is a file: no key
    platform::SetKeyFolderForTest(noKey);
    std::vector<std::string> reports;
    platform::SetExceptionReporter([&](const std::string& m) { reports.push_back(m); });
    // Without the key both new values are reported, and the lines carry protectedB and
    // protectedMail, not the passwordA text or the clear value first loaded.
    r.Password = "passwordC";
    r.MailPassword = "mailC";
    TStringListEx saved = Saved(r);
    QCOMPARE(Qb(saved.ReadString("Password", "")), Qb(protectedB));
    QCOMPARE(Qb(saved.ReadString("MailPassword", "")), Qb(protectedMail));
    QCOMPARE(int(reports.size()), 2);

    // Back with the key, the password is cleared (the key is left out);
    // without it again, a new password is not replaced by an old one.
    platform::SetKeyFolderForTest(keys_.path().toStdString());
    // With the key, an empty Password is left out, and this save becomes the last written state.
    r.Password.clear();
    QCOMPARE(Saved(r).IndexOfName("Password"), -1);
    platform::SetKeyFolderForTest(noKey);
    r.Password = "passwordD";
    // Without the key once more, the last save wrote no Password, so nothing is written back and
    // protectedB does not return.
    QCOMPARE(Saved(r).IndexOfName("Password"), -1);
    platform::SetExceptionReporter(nullptr);
    platform::SetKeyFolderForTest(keys_.path().toStdString());

    // What was written reads back as the passwords of the last good save.
    TDataConfigRdItem back;
    back.LoadFromList(saved);
    // The mail value reads as the original clear text because the second save protected it, not
    // because a clear value was written.
    QCOMPARE(Qb(back.Password), QByteArray("passwordB"));
    QCOMPARE(Qb(back.MailPassword), QByteArray("plainMail"));
}

void TestConfigRd::channelMap()
{
    TDataConfigRdChannelLine map;
    auto* a = map.Items.Add();
    a->Line = "1";
    a->ChannelTv = 4;
    a->ChannelEx = -1;
    a->LineXD = 9;
    auto* b = map.Items.Add();
    b->Line = "2";
    b->ChannelTv = 4;
    b->ChannelEx = -1;
    // IndexOfChannel needs both ChannelTv and ChannelEx to match and gives the first match: a and
    // b both match (4, -1), so 0; nothing matches (4, 0), so -1.
    QCOMPARE(map.IndexOfChannel(4, -1), 0);
    QCOMPARE(map.IndexOfChannel(4, 0), -1);
    TStringListEx lines;
    map.SaveToStrings(lines);
    // One comma-separated line per item, keys in the order Line, LineXD, ChannelTv, ChannelEx.
    QCOMPARE(Qb(lines[0]), QByteArray("Line=1,LineXD=9,ChannelTv=4,ChannelEx=-1"));

    TDataConfigRdChannelLine back;
    // back starts with one item of its own; a load replaces the items, leaving exactly the two
    // saved.
    back.Items.Add();
    QVERIFY(back.LoadFromStrings(lines));
    QCOMPARE(back.Items.Count(), 2);
    QCOMPARE(back.Items.GetItem(0)->LineXD, 9);
    QVERIFY(!back.LoadFromStrings(TStringListEx()));   // empty: kept
    QCOMPARE(back.Items.Count(), 2);
    // Assign from nullptr leaves the items as they were.
    back.Items.Assign(nullptr);
    QCOMPARE(back.Items.Count(), 2);
    TDataConfigRdChannelLine copy;
    copy.Assign(back);
    QCOMPARE(Qb(copy.Items.GetItem(1)->Line), QByteArray("2"));
}

void TestConfigRd::markColours()
{
    TDataConfigRdConfig config;
    // For a missing mode an item is added with red back and black edge and font; asking again for
    // the same mode returns the same pointer and adds nothing.
    TDataConfigRdConfigEncodeItem* ts1 = config.Encode.ItemOfModeOrAdd(2);
    QCOMPARE(int(ts1->Mode), 2);
    QCOMPARE(ts1->ColorBack, clRed);
    QCOMPARE(ts1->ColorEdge, clBlack);
    QCOMPARE(ts1->ColorFont, clBlack);
    QCOMPARE(config.Encode.ItemOfModeOrAdd(2), ts1);
    QCOMPARE(config.Encode.Items.Count(), 1);

    TStringListEx record;
    // A record naming only the mode loads with ColorFont clWhite, unlike an added item; "TS1" is
    // mode 2 and an unknown name like "VR9" gives mode 0.
    record.SplitText("Mode=TS1");
    TDataConfigRdConfigEncodeItem loaded;
    loaded.LoadFromList(record);
    QCOMPARE(int(loaded.Mode), 2);
    QCOMPARE(loaded.ColorBack, clRed);
    QCOMPARE(loaded.ColorEdge, clBlack);
    QCOMPARE(loaded.ColorFont, clWhite);
    record.SplitText("Mode=VR9");
    loaded.LoadFromList(record);
    QCOMPARE(int(loaded.Mode), 0);

    TStringListKey key;
    // The section is the given name plus "_Encode", and mode 2 is written back as "TS1".
    config.SaveToKey(key, "RD_Config_A");
    QCOMPARE(Qb(FileText(key)), QByteArray("[RD_Config_A_Encode]\r\nMode=TS1,ColorBack=clRed,ColorEdge=clBlack,"
                                           "ColorFont=clBlack\r\n"));
    TDataConfigRdConfig other;
    other.Encode.ItemOfModeOrAdd(4);
    other.LoadFromKey(key, "RD_Config_B");   // missing: kept
    QCOMPARE(int(other.Encode.Items.GetItem(0)->Mode), 4);
    // The load replaces the mode-4 item already there rather than appending to it.
    other.LoadFromKey(key, "RD_Config_A");
    QCOMPARE(other.Encode.Items.Count(), 1);
    QCOMPARE(int(other.Encode.Items.GetItem(0)->Mode), 2);
    TDataConfigRdConfig empty;
    // Saving an empty config empties the section but keeps it present.
    empty.SaveToKey(key, "RD_Config_A");
    QCOMPARE(key.GetSection("RD_Config_A_Encode")->Count(), 0);
}

void TestConfigRd::recordersAndTheirSections()
{
    TDataConfigRd config;
    TDataConfigRdItem* r = config.Items.Add();
    r->Name = "Living";
    r->MatineCode = "RD-X5";
    auto* line = r->ChannelLine.Items.Add();
    line->Line = "5";
    line->ChannelTv = 1;
    r->Info.Rate.Items.Add()->Mode = 1;
    r->DisplayConfig.Encode.ItemOfModeOrAdd(1);
    TStringListKey key;
    // The file text begins with the RD_Config section and its Count, then the first record with
    // Name as its first key.
    QVERIFY(config.SaveToKey(key));
    const std::string text = FileText(key);
    QVERIFY(text.rfind("[RD_Config]\r\nCount=1\r\n[RD_Config_0]\r\nName=Living\r\n", 0) == 0);
    std::vector<std::string> names;
    for (int i = 0; i < key.SectionCount(); ++i) names.push_back(key.SectionName(i));
    // Twenty-two sections: the two record sections, then nineteen named RD_Chanel_Living…, then
    // the encode section; the per-recorder sections take the recorder's Name, not its index.
    QCOMPARE(int(names.size()), 2 + 1 + 18 + 1);
    QCOMPARE(names[2], std::string("RD_Chanel_Living"));
    QCOMPARE(names[3], std::string("RD_Chanel_Living_BCMedhia"));
    QCOMPARE(names[20], std::string("RD_Chanel_Living_TitleLink"));
    QCOMPARE(names[21], std::string("RD_Config_Living_Encode"));

    TDataConfigRd back;
    // back holds one item of its own first; the load leaves only the one saved record.
    back.Items.Add();
    QVERIFY(back.LoadFromKey(KeyFromText(text)));
    QCOMPARE(back.Items.Count(), 1);
    TDataConfigRdItem* b = back.Items.GetItem(0);
    QCOMPARE(Qb(b->MatineCode), QByteArray("RD-X5"));
    QCOMPARE(Qb(b->ChannelLine.Items.GetItem(0)->Line), QByteArray("5"));
    QCOMPARE(int(b->Info.Rate.Items.GetItem(0)->Mode), 1);
    QCOMPARE(int(b->DisplayConfig.Encode.Items.GetItem(0)->Mode), 1);

    TDataConfigRd copy;
    copy.Assign(back);
    QCOMPARE(int(copy.Items.GetItem(0)->Info.Rate.Items.GetItem(0)->Mode), 1);

    TDataConfigRd none;
    none.Items.Add();
    // A file without RD_Config still loads successfully and leaves no items at all.
    QVERIFY(none.LoadFromKey(KeyFromText("[Other]\r\n")));
    QCOMPARE(none.Items.Count(), 0);
}

void TestConfigRd::countIsBoundedBySectionsPresent_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("names");
    // Each row gives a file and the names of the records it loads, comma-joined: Count never adds
    // records past the sections present, a huge Count loads only two, a smaller Count stops early,
    // and an _Encode section counts as no record.
    QTest::newRow("first section missing")
        << QByteArray("[RD_Config]\r\nCount=2\r\n[RD_Config_1]\r\nName=B\r\n") << QByteArray(",B");
    QTest::newRow("huge count")
        << QByteArray("[RD_Config]\r\nCount=2147483647\r\n[RD_Config_0]\r\nName=A\r\n[RD_Config_1]\r\nName=B\r\n")
        << QByteArray("A,B");
    QTest::newRow("count below the sections")
        << QByteArray("[RD_Config]\r\nCount=1\r\n[RD_Config_0]\r\nName=A\r\n[RD_Config_1]\r\nName=B\r\n")
        << QByteArray("A");
    QTest::newRow("no record section") << QByteArray("[RD_Config]\r\nCount=3\r\n") << QByteArray();
    QTest::newRow("encode sections are no records")
        << QByteArray("[RD_Config]\r\nCount=9\r\n[RD_Config_0]\r\nName=5\r\n[RD_Config_5_Encode]\r\n")
        << QByteArray("5");
}

void TestConfigRd::countIsBoundedBySectionsPresent()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, names);
    TDataConfigRd config;
    config.LoadFromKey(KeyFromText(file.toStdString()));
    QByteArray got;
    for (int i = 0; i < config.Items.Count(); ++i) got += (i ? "," : "") + Qb(config.Items.GetItem(i)->Name);
    QCOMPARE(got, names);
    // When the first record's section is missing its item is still made but not loaded: Port keeps
    // 80 and MatineCode stays empty, unlike a loaded record's "RD".
    if (config.Items.Count() == 2 && names.startsWith(',')) {
        QCOMPARE(config.Items.GetItem(0)->Port, 80);
        QCOMPARE(Qb(config.Items.GetItem(0)->MatineCode), QByteArray());
    }
}

void TestConfigRd::recordersOfOneNameShareSections()
{
    TDataConfigRd config;
    // Both records are named Same, so they write to the same name-keyed sections; the second save
    // replaces the first, and both load back with line "1" and mode 1.
    for (int i = 0; i < 2; ++i) {
        TDataConfigRdItem* r = config.Items.Add();
        r->Name = "Same";
        r->ChannelLine.Items.Add()->Line = std::to_string(i);
        r->DisplayConfig.Encode.ItemOfModeOrAdd(i);
    }
    TStringListKey key;
    config.SaveToKey(key);
    TDataConfigRd back;
    back.LoadFromKey(KeyFromText(FileText(key)));
    QCOMPARE(back.Items.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(Qb(back.Items.GetItem(i)->ChannelLine.Items.GetItem(0)->Line), QByteArray("1"));
        QCOMPARE(int(back.Items.GetItem(i)->DisplayConfig.Encode.Items.GetItem(0)->Mode), 1);
    }
}

// ア is 83 41 and ャ is 83 61 in Shift_JIS: their second bytes are the
// letters A and a, which must not be folded together.
void TestConfigRd::japaneseNamesAreNotFoldedTogether()
{
    TDataConfigRd config;
    // The last two names differ only in ASCII letter case.
    const char* names[] = {"録画ア", "録画ャ", "Living", "LIVING"};
    for (int i = 0; i < 4; ++i) {
        TDataConfigRdItem* r = config.Items.Add();
        r->Name = names[i];
        r->ChannelLine.Items.Add()->Line = std::to_string(i);
        r->Info.Folder.Items.Add()->NameList = names[i];
    }
    TStringListKey key;
    config.SaveToKey(key);
    TDataConfigRd back;
    back.LoadFromKey(KeyFromText(FileText(key)));
    QCOMPARE(back.Items.Count(), 4);
    // The two Japanese names keep separate sections, so each record gets back its own line and
    // folder name.
    QCOMPARE(Qb(back.Items.GetItem(0)->ChannelLine.Items.GetItem(0)->Line), QByteArray("0"));
    QCOMPARE(Qb(back.Items.GetItem(1)->ChannelLine.Items.GetItem(0)->Line), QByteArray("1"));
    QCOMPARE(Qb(back.Items.GetItem(0)->Info.Folder.Items.GetItem(0)->NameList), Qb("録画ア"));
    QCOMPARE(Qb(back.Items.GetItem(1)->Info.Folder.Items.GetItem(0)->NameList), Qb("録画ャ"));
    // ASCII letter case is folded: the two spellings share their sections.
    QCOMPARE(Qb(back.Items.GetItem(2)->ChannelLine.Items.GetItem(0)->Line), QByteArray("3"));
    QCOMPARE(Qb(back.Items.GetItem(3)->ChannelLine.Items.GetItem(0)->Line), QByteArray("3"));
}

// Runs the tests without creating an application object; the moc include provides the meta-object
// code for the Q_OBJECT class declared in this file.
QTEST_APPLESS_MAIN(TestConfigRd)
#include "test_configrd.moc"
