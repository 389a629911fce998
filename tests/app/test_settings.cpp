// The settings files as wholes: config.ini (general, stations, grid
// columns, recorders, genres, mail) and define.ini (models, default genres,
// list columns), their section order, reloads, damaged files and passwords.
#include <QtTest>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/DataConfig.h"
#include "app/DataDefine.h"
#include "helpers/ChildProcess.h"
#include "helpers/SectionText.h"
#include "platform/Barrier.h"
#include "platform/Cp932.h"
#include "platform/Files.h"
#include "platform/Secret.h"
#include "support/StringListKey.h"
#include "tv/TvGenre.h"

namespace {

using testhelpers::Qb;

// A failed read returns a marker text instead of an empty string, so a byte comparison against
// expected contents fails visibly rather than matching an empty expectation.
std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    return platform::ReadWholeFile(path, bytes) ? bytes : std::string("<unreadable>");
}

// Writes through platform::ReplaceFileAtomic and passes on its success; the tests use it to lay
// down hand-made config.ini and define.ini contents before loading.
bool WriteBytes(const std::string& path, const std::string& bytes)
{
    return platform::ReplaceFileAtomic(path, bytes);
}

// Lists section names in the order the file holds them, so tests can check both which sections a
// save writes and their sequence.
std::vector<std::string> SectionNames(const std::string& path)
{
    TStringListKey key;
    key.LoadFromFile(path);
    std::vector<std::string> names;
    for (int i = 0; i < key.SectionCount(); ++i) names.push_back(key.SectionName(i));
    return names;
}

// TIVALO_DATA_DIR is a build-time macro naming the data folder that holds the shipped define.ini.
std::string ShippedDefine() { return std::string(TIVALO_DATA_DIR) + "/define.ini"; }

// Puts one entry in each part of the config: one station, one recorder, one genre and a used mail
// account, plus three passwords (rdPass, 1234, smtpSecret) that later tests look for in the saved
// text.
void FillConfig(TDataConfig& c)
{
    c.Normal.ReadDay = 7;
    c.Normal.OldDay = 2;
    TDataTvChannelItem* st = c.Channel.Items.Add();
    st->Name = "ＮＨＫ総合";
    st->ChannelTv = 1;
    st->ChannelEx = -1;
    st->Visible = 1;
    TDataConfigRdItem* rd = c.ConfigRd.Items.Add();
    rd->Name = "居間";
    rd->MatineCode = "RD-XS46";
    rd->Host = "192.168.1.20";
    rd->Password = "rdPass";
    rd->MailPassword = "1234";
    rd->ChannelLine.Items.Add()->Line = "1";
    rd->Info.Channel.Items.Add()->NameList = "ＮＨＫ";
    // Adding an encode entry for mode 1 makes the save write the extra RD_Config_居間_Encode section
    // expected in the section order.
    rd->DisplayConfig.Encode.ItemOfModeOrAdd(1);
    // Runs after the station is added so the defaulted paper columns are built from it; the tests
    // then expect exactly one column.
    c.PaperConfig.SetDefault(c.Channel);
    TDataConfigTvGenreItem* g = c.TvGenre.Items.Add();
    g->Name = "映画";
    g->Mode = 0;
    g->ColorBack = clWhite;
    c.Mail.Used = true;
    c.Mail.Host = "smtp.example.invalid";
    c.Mail.Port = 587;
    c.Mail.Auth = 1;
    c.Mail.User = "me";
    c.Mail.Password = "smtpSecret";
    c.Mail.FromMail = "me@example.invalid";
    c.Mail.FromName = "私";
}

}  // namespace

// Qt runs each private slot as one test, calling init before it and cleanup after it.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void freshConfigSavesExactly();
    void configReloadsWholeAndInOrder();
    void configWithoutFile();
    void normalSection_data();
    void normalSection();
    void mailSection();
    void mailPasswordProtection();
    void passwordsSurviveASaveWithoutKey();
    void handDamagedConfigLoadsWhatItCan();
    void failedSaveKeepsTheOldFile();
    void assignCopiesEveryPart();
    void shippedDefinitionsRoundTripByteForByte();
    void freshDefinitionsAndAssign();

private:
    // A fresh temporary program folder for each test, where config.ini and define.ini are written.
    std::unique_ptr<QTemporaryDir> dir_;
    // A separate temporary folder for the password protection key, so a test can switch to another
    // key folder without touching the settings files.
    std::unique_ptr<QTemporaryDir> keys_;
    // Ends with a slash so file names can be appended directly.
    std::string folder_;
};

// Both folder overrides must be set before any TDataConfig or TDataDefine touches a file, or the
// tests would read and write the real program and key folders.
void TestSettings::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    keys_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid() && keys_->isValid());
    folder_ = dir_->path().toStdString() + "/";
    platform::SetProgramFolderForTest(folder_);
    platform::SetKeyFolderForTest(keys_->path().toStdString());
}

// Clears the overrides so nothing after the test keeps pointing at a temporary folder that the
// next init replaces and deletes.
void TestSettings::cleanup()
{
    platform::SetProgramFolderForTest(std::string());
    platform::SetKeyFolderForTest(std::string());
}

// With nothing set, the save holds only the defaults: ReadDay 3, OldDay 1, Version 3, a recorder
// Count of 0, a 6 by 6 paper grid and Port 25; sections use CRLF line ends.
void TestSettings::freshConfigSavesExactly()
{
    TDataConfig config;
    QCOMPARE(Qb(TDataConfig::GetFileName()), Qb(folder_ + "config.ini"));
    QVERIFY(config.Save());
    QCOMPARE(Qb(ReadBytes(folder_ + "config.ini")),
             QByteArray("[Normal]\r\nReadDay=3\r\nOldDay=1\r\n[Channel]\r\nVersion=3\r\n[RD_Config]\r\nCount=0\r\n"
                        "[TvPaperColumn]\r\nRowCount=6\r\nColCount=6\r\n[TvPaperColumnChannel]\r\n[TvGenre]\r\n"
                        "[Mail]\r\nUsed=0\r\nPort=25\r\nAuth=0\r\n"));
    // Masking st_mode with 0777 keeps only the permission bits; 0600 means the file is readable
    // and writable by its owner alone.
    struct stat st {};
    QCOMPARE(::stat((folder_ + "config.ini").c_str(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
}

void TestSettings::configReloadsWholeAndInOrder()
{
    TDataConfig config;
    FillConfig(config);
    QVERIFY(config.Save());
    const std::string first = ReadBytes(folder_ + "config.ini");
    // None of the plain passwords may appear in the saved text; the recorder mail password is
    // searched as the whole key=value pair because the bare digits could occur elsewhere in the
    // file.
    QVERIFY(first.find("rdPass") == std::string::npos);
    QVERIFY(first.find("smtpSecret") == std::string::npos);
    QVERIFY(first.find("Password=1234") == std::string::npos);

    // The one recorder, named 居間, gives five sections plus 18 suffixed ones, the section names
    // spelled exactly as the saver writes them, followed by its encode section and the four
    // trailing sections, 28 in all.
    std::vector<std::string> expected = {"Normal", "Channel", "RD_Config", "RD_Config_0", "RD_Chanel_居間"};
    for (const char* suffix : {"_BCMedhia", "_Channel", "_Folder", "_Genre", "_Rate", "_Audio", "_Media", "_Dvdr",
                               "_Aspect", "_ChapterMultiVoice", "_LineVoice", "_Encode", "_DvdChapter",
                               "_RecPriority", "_MagicChapter", "_MuteChapter", "_CmChapter", "_TitleLink"})
        expected.push_back(std::string("RD_Chanel_居間") + suffix);
    for (const char* name : {"RD_Config_居間_Encode", "TvPaperColumn", "TvPaperColumnChannel", "TvGenre", "Mail"})
        expected.push_back(name);
    QCOMPARE(SectionNames(folder_ + "config.ini"), expected);

    // Loading with the same key folder turns the protected passwords back into their plain values.
    TDataConfig back;
    QVERIFY(back.Load());
    QCOMPARE(back.Normal.ReadDay, 7);
    QCOMPARE(back.Channel.Items.Count(), 1);
    QCOMPARE(back.PaperConfig.Columns.Count(), 1);
    QCOMPARE(back.ConfigRd.Items.Count(), 1);
    const TDataConfigRdItem* rd = back.ConfigRd.Items.GetItem(0);
    QCOMPARE(Qb(rd->Password), QByteArray("rdPass"));
    QCOMPARE(Qb(rd->MailPassword), QByteArray("1234"));
    QCOMPARE(Qb(rd->Info.Channel.Items.GetItem(0)->NameList), Qb("ＮＨＫ"));
    QCOMPARE(Qb(back.TvGenre.Items.GetItem(0)->Name), Qb("映画"));
    QCOMPARE(Qb(back.Mail.Password), QByteArray("smtpSecret"));
    QCOMPARE(Qb(back.Mail.FromName), Qb("私"));
    QCOMPARE(int(back.Mail.Auth), 1);

    // Saved again unchanged, the file is the same byte for byte.
    QVERIFY(back.Save());
    QCOMPARE(Qb(ReadBytes(folder_ + "config.ini")), Qb(first));
}

// With no config.ini, Load returns false and leaves every field as it was, including values set
// before the call.
void TestSettings::configWithoutFile()
{
    TDataConfig config;
    config.Normal.ReadDay = 9;
    config.Mail.Port = 26;
    QVERIFY(!config.Load());
    QCOMPARE(config.Normal.ReadDay, 9);
    QCOMPARE(config.Mail.Port, 26);
    QCOMPARE(config.Channel.Items.Count(), 0);
}

// Each row starts from ReadDay and OldDay preset to 8. When a [Normal] section exists, a missing
// or non-numeric key falls back to the default (3 or 1) rather than keeping 8, and 2y is not read
// as 2. Without the section, both stay 8. The clamped getters bound the values, so 99 is used as
// 31 and -4 as 0.
void TestSettings::normalSection_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<int>("readDay");
    QTest::addColumn<int>("oldDay");
    QTest::addColumn<int>("readUsed");
    QTest::addColumn<int>("oldUsed");
    QTest::newRow("ReadDay only") << QByteArray("[Normal]\r\nReadDay=5\r\n") << 5 << 1 << 5 << 1;
    QTest::newRow("empty section") << QByteArray("[Normal]\r\n") << 3 << 1 << 3 << 1;
    QTest::newRow("kept as read, clamped when used")
        << QByteArray("[Normal]\r\nReadDay=99\r\nOldDay=-4\r\n") << 99 << -4 << 31 << 0;
    QTest::newRow("not numbers") << QByteArray("[Normal]\r\nReadDay=x\r\nOldDay=2y\r\n") << 3 << 1 << 3 << 1;
    QTest::newRow("no section") << QByteArray("[Other]\r\nReadDay=5\r\n") << 8 << 8 << 8 << 8;
}

// Load still returns true when the file exists but lacks [Normal], as in the last row.
void TestSettings::normalSection()
{
    QFETCH(QByteArray, section);
    QFETCH(int, readDay);
    QFETCH(int, oldDay);
    QFETCH(int, readUsed);
    QFETCH(int, oldUsed);
    QVERIFY(WriteBytes(folder_ + "config.ini", section.toStdString()));
    TDataConfig config;
    config.Normal.ReadDay = 8;
    config.Normal.OldDay = 8;
    QVERIFY(config.Load());
    QCOMPARE(config.Normal.ReadDay, readDay);
    QCOMPARE(config.Normal.OldDay, oldDay);
    QCOMPARE(config.Normal.ReadDayClamped(), readUsed);
    QCOMPARE(config.Normal.OldDayClamped(), oldUsed);
    QVERIFY(config.Save());
    TDataConfig back;
    back.Load();
    // The saved value is the raw one, so 99 is written back as 99, not as 31.
    QCOMPARE(back.Normal.ReadDay, readDay);   // stored as read
}

// Once [Mail] is present, keys it lacks take their defaults, so the preset Host and Port 99 are
// replaced with an empty host and 25.
void TestSettings::mailSection()
{
    QVERIFY(WriteBytes(folder_ + "config.ini", "[Mail]\r\nUser=someone\r\nUsed=1\r\n"));
    TDataConfig config;
    config.Mail.Host = "old host";
    config.Mail.Port = 99;
    QVERIFY(config.Load());
    QCOMPARE(Qb(config.Mail.User), QByteArray("someone"));
    QCOMPARE(Qb(config.Mail.Host), QByteArray());   // missing key: default
    QCOMPARE(config.Mail.Port, 25);
    QVERIFY(config.Mail.Used);

    TStringListKey key;
    config.Mail.SaveToKey(key);
    // Used, Port and Auth are always written in that order; Host, empty here, is not written,
    // while User is.
    QCOMPARE(key.GetSection("Mail")->Lines(), (std::vector<std::string>{"Used=1", "Port=25", "Auth=0", "User=someone"}));

    TDataConfigMail kept;
    kept.Host = "h";
    TStringListKey empty;
    // Without a [Mail] section LoadFromKey returns false and leaves the existing Host alone.
    QVERIFY(!kept.LoadFromKey(empty));
    QCOMPARE(Qb(kept.Host), QByteArray("h"));
}

// Walks a password through three cases: a plain legacy value, a protected value that another key
// folder cannot open, and an Assign round trip through a copy.
void TestSettings::mailPasswordProtection()
{
    // A legacy plain password is read and protected at the next save.
    QVERIFY(WriteBytes(folder_ + "config.ini", "[Mail]\r\nPassword=plainOld\r\n"));
    TDataConfig config;
    QVERIFY(config.Load());
    QCOMPARE(Qb(config.Mail.Password), QByteArray("plainOld"));
    QVERIFY(config.Save());
    std::string text = ReadBytes(folder_ + "config.ini");
    QVERIFY(text.find("plainOld") == std::string::npos);
    TDataConfig back;
    back.Load();
    QCOMPARE(Qb(back.Mail.Password), QByteArray("plainOld"));

    // Another user's protected value: empty password, stored text kept.
    TStringListKey key;
    key.LoadFromFile(folder_ + "config.ini");
    // The raw stored text is kept so it can be compared after a save done under a different key.
    const std::string stored = key.GetSection("Mail")->ReadString("Password", "");
    QVERIFY(platform::IsProtected(stored));
    QTemporaryDir otherKeys;
    // Switching to an empty key folder means the stored value cannot be opened: Load gives an
    // empty password, yet the save writes the stored text back unchanged instead of an empty one.
    platform::SetKeyFolderForTest(otherKeys.path().toStdString());
    TDataConfig other;
    QVERIFY(other.Load());
    QCOMPARE(Qb(other.Mail.Password), QByteArray());
    QVERIFY(other.Save());
    key.LoadFromFile(folder_ + "config.ini");
    QCOMPARE(Qb(key.GetSection("Mail")->ReadString("Password", "")), Qb(stored));

    // Copied for a dialog and handed back, the state travels with it.
    TDataConfig copy;
    // The unopenable state goes across with Assign in both directions, and a new password set in
    // the copy replaces it; it is saved under otherKeys, which is still the key folder when reread
    // loads it.
    copy.Assign(other);
    copy.Mail.Password = "new";
    other.Assign(copy);
    QVERIFY(other.Save());
    TDataConfig reread;
    reread.Load();
    QCOMPARE(Qb(reread.Mail.Password), QByteArray("new"));
}

// An older config.ini with plain passwords, saved while no protection key
// can be had: the passwords stay as they were, and the next start has them.
void TestSettings::passwordsSurviveASaveWithoutKey()
{
    QVERIFY(WriteBytes(folder_ + "config.ini",
                       "[RD_Config]\r\nCount=1\r\n[RD_Config_0]\r\nName=A\r\nPassword=rdOld\r\n"
                       "[Mail]\r\nUsed=1\r\nPassword=mailOld\r\n"));
    // A regular file named blocker makes blocker/tivalo impossible to create as a folder, so the
    // key can be neither read nor made.
    const std::string blocker = folder_ + "blocker";
    QVERIFY(WriteBytes(blocker, "x"));
    platform::SetKeyFolderForTest(blocker + "/tivalo");
    std::vector<std::string> reports;
    // The reporter collects each message; it is reset to nullptr before the checks so no later
    // code reports into this local vector once it is gone.
    platform::SetExceptionReporter([&](const std::string& m) { reports.push_back(m); });
    TDataConfig config;
    QVERIFY(config.Load());
    QVERIFY(config.Save());
    platform::SetExceptionReporter(nullptr);
    // Each password is named, and the file keeps it.
    const std::string why = "を保護できませんでした（保護に使う鍵 " + platform::Cp932FromUtf8(blocker) +
                            "/tivalo/key を読み込むことも作ることもできません）。設定ファイルには、このパスワードを元のまま残します。";
    // One report per password, recorder before mail, and each names its owner.
    QCOMPARE(reports, (std::vector<std::string>{"録画機「A」のパスワード" + why, "メールのパスワード" + why}));
    TDataConfig back;
    QVERIFY(back.Load());
    QCOMPARE(Qb(back.Mail.Password), QByteArray("mailOld"));
    QCOMPARE(back.ConfigRd.Items.Count(), 1);
    QCOMPARE(Qb(back.ConfigRd.Items.GetItem(0)->Password), QByteArray("rdOld"));
}

// Loads a file with text before any header, an unknown section, an inflated recorder Count and bad
// values, and checks what each case turns into.
void TestSettings::handDamagedConfigLoadsWhatItCan()
{
    const std::string damaged =
        "lines before any header\r\n"
        "[Normal]\r\nReadDay=4\r\n"
        "[Channel]\r\nVersion=3\r\nName=局,ChannelTv=5,Visible=1,ChannelEx=-1\r\n"
        "[HandMade]\r\nKey=Value\r\n"
        "[RD_Config]\r\nCount=99999999\r\n"
        "[RD_Config_0]\r\nName=A\r\nRecMarkColor=not a colour\r\nMailUsed=1\r\nPort=8080\r\n"
        "[RD_Chanel_A_Rate]\r\nMode=99\r\nMode=MN5.0\r\n"
        "[RD_Config_A_Encode]\r\nMode=TS1,ColorBack=??,ColorFont=clBlue\r\n"
        "[TvGenre]\r\nName=映画,Mode=99,ColorBack=bad\r\nName=音楽,Mode=1\r\n"
        "[Mail]\r\nUsed=1\r\nPort=x\r\n";
    QVERIFY(WriteBytes(folder_ + "config.ini", damaged));
    TDataConfig config;
    QVERIFY(config.Load());
    QCOMPARE(config.Normal.ReadDay, 4);
    QCOMPARE(config.Channel.Items.Count(), 1);
    // Count says 99999999 but only RD_Config_0 exists, so one recorder is loaded.
    QCOMPARE(config.ConfigRd.Items.Count(), 1);
    const TDataConfigRdItem* rd = config.ConfigRd.Items.GetItem(0);
    // An unreadable colour falls back to clRed, while a colour name such as clBlue is read.
    QCOMPARE(rd->RecMarkColor, clRed);
    QVERIFY(rd->MailUsed);
    QCOMPARE(rd->Port, 8080);
    // Both Mode lines are kept: the out-of-range 99 becomes 0 and MN5.0 is read as mode 20.
    QCOMPARE(rd->Info.Rate.Items.Count(), 2);
    QCOMPARE(int(rd->Info.Rate.Items.GetItem(0)->Mode), 0);
    QCOMPARE(int(rd->Info.Rate.Items.GetItem(1)->Mode), 20);
    QCOMPARE(rd->DisplayConfig.Encode.Items.GetItem(0)->ColorBack, clRed);
    QCOMPARE(rd->DisplayConfig.Encode.Items.GetItem(0)->ColorFont, clBlue);
    // The genre with Mode=99 and a bad colour is still kept, so both genres load.
    QCOMPARE(config.TvGenre.Items.Count(), 2);
    QCOMPARE(int(config.TvGenre.Items.GetItem(1)->Mode), 1);
    QVERIFY(config.Mail.Used);
    // A non-numeric Port falls back to 25.
    QCOMPARE(config.Mail.Port, 25);
    QCOMPARE(config.PaperConfig.Columns.Count(), 1);   // defaulted from the stations

    QVERIFY(config.Save());
    const std::vector<std::string> names = SectionNames(folder_ + "config.ini");
    // Five recorder sections, 18 suffixed ones, the encode section and the four trailing ones; the
    // HandMade section and the lines before the first header are not written back.
    QCOMPARE(int(names.size()), 5 + 18 + 1 + 4);
    QCOMPARE(names.front(), std::string("Normal"));
    QCOMPARE(names.back(), std::string("Mail"));
    QVERIFY(std::find(names.begin(), names.end(), "HandMade") == names.end());
    TDataConfig back;
    back.Load();
    QCOMPARE(back.ConfigRd.Items.Count(), 1);
    QCOMPARE(back.TvGenre.Items.Count(), 2);
    QCOMPARE(back.Channel.Items.Count(), 1);
}

// A save over the existing files whose write fails half-way (a file-size
// limit below the new contents, in a child process) gives false and
// leaves each old file whole.
void TestSettings::failedSaveKeepsTheOldFile()
{
    TDataConfig config;
    QVERIFY(config.Save());
    const std::string before = ReadBytes(folder_ + "config.ini");
    QVERIFY(WriteBytes(folder_ + "define.ini", ReadBytes(ShippedDefine())));
    TDataDefine define;
    QVERIFY(define.Load());
    const std::string defineBefore = "[TvGenre]\r\n[RD]\r\n[TvColumn]\r\n";
    QVERIFY(WriteBytes(folder_ + "define.ini", defineBefore));

    FillConfig(config);
    // The limit fits the default file plus 16 bytes, so the filled config cannot be written in
    // full.
    const long limit = static_cast<long>(before.size() + 16);
    // The child's result is compared with 0, the false returned by the failed save.
    QCOMPARE(helpers::RunWithFileSizeLimit(limit, [&] { return config.Save(); }), 0);
    // The define loaded from the shipped file is larger than the limit, while the small
    // defineBefore written after loading is what must survive.
    QCOMPARE(helpers::RunWithFileSizeLimit(limit, [&] { return define.Save(); }), 0);
    QCOMPARE(Qb(ReadBytes(folder_ + "config.ini")), Qb(before));
    QCOMPARE(Qb(ReadBytes(folder_ + "define.ini")), Qb(defineBefore));
    // Only the two settings files remain, so a failed save cleans up its partial file.
    QCOMPARE(QDir(QString::fromStdString(folder_)).entryList(QDir::Files),
             QStringList({"config.ini", "define.ini"}));   // no temporary file left
}

void TestSettings::assignCopiesEveryPart()
{
    TDataConfig config;
    FillConfig(config);
    TDataConfig copy;
    copy.Assign(config);
    QCOMPARE(copy.Normal.OldDay, 2);
    QCOMPARE(copy.Channel.Items.Count(), 1);
    QCOMPARE(copy.PaperConfig.Columns.Count(), 1);
    QCOMPARE(Qb(copy.ConfigRd.Items.GetItem(0)->Password), QByteArray("rdPass"));
    QCOMPARE(copy.TvGenre.Items.Count(), 1);
    QCOMPARE(Qb(copy.Mail.FromMail), QByteArray("me@example.invalid"));
    // The recorder in the copy is a different object, so Assign copies the items rather than
    // sharing them.
    QVERIFY(copy.ConfigRd.Items.GetItem(0) != config.ConfigRd.Items.GetItem(0));
}

void TestSettings::shippedDefinitionsRoundTripByteForByte()
{
    const std::string shipped = ReadBytes(ShippedDefine());
    QVERIFY(WriteBytes(folder_ + "define.ini", shipped));
    TDataDefine define;
    QVERIFY(define.Load());
    // Each model is found by name with its engine number, and its EncoderMax equals the number of
    // its encode entries.
    QCOMPARE(define.DefineRd.Items.Count(), 6);
    const char* models[] = {"RD-X5", "RD-H1", "RD-H1EX", "RD-XS46", "RD-XS48", "RD-XD91"};
    const int engines[] = {0, 1, 3, 2, 4, 5};
    for (int i = 0; i < 6; ++i) {
        const TDataDefineRdItem* m = define.DefineRd.FindByName(models[i]);
        QVERIFY2(m, models[i]);
        QCOMPARE(int(m->Engine), engines[i]);
        QVERIFY(m->Encode.Items.Count() > 0);
        QCOMPARE(m->EncoderMax, m->Encode.Items.Count());
    }
    // Encode values are looked up by mode; the test fixes mode 2 of RD-XD91 to the text 3.
    QCOMPARE(define.DefineRd.FindByName("RD-XD91")->Encode.Items.ValueOfMode(2), std::string("3"));
    // Every genre code has a rule, and the colours are those of the code.
    for (int genre = 0; genre < kTvGenreCount; ++genre) {
        const int i = define.TvGenre.Items.IndexOfMode(static_cast<TTvGenre>(genre));
        QVERIFY(i >= 0);
        QCOMPARE(define.TvGenre.Items.GetItem(i)->ColorBack, GetTvGenreDefaultColorBack(genre));
    }
    // The word of each code as the genre table writes it stands for that code.
    for (int genre = 0; genre < kTvGenreCount; ++genre) {
        const std::string word = GetTvGenreCaption(static_cast<TTvGenre>(genre));
        QCOMPARE(int(define.TvGenre.Items.GetModeByName(word)), genre);
    }
    // A second word, besides the caption, also maps to genre 5.
    QCOMPARE(int(define.TvGenre.Items.GetModeByName("ドキュメンタリー")), 5);
    QCOMPARE(define.TvColumn.Items.Count(), 11);
    // The 11 columns are stored in the order of their kinds, so item i has kind i.
    for (int kind = 0; kind <= 10; ++kind) QCOMPARE(int(define.TvColumn.Items.GetItem(kind)->Kind()), kind);

    QVERIFY(define.Save());
    // Loading and saving the shipped definitions reproduces the file byte for byte.
    QCOMPARE(Qb(ReadBytes(folder_ + "define.ini")), Qb(shipped));
}

void TestSettings::freshDefinitionsAndAssign()
{
    TDataDefine fresh;
    // With no define.ini, Load returns false; the following save writes the three sections empty,
    // in the order TvGenre, RD, TvColumn.
    QVERIFY(!fresh.Load());
    QVERIFY(fresh.Save());
    QCOMPARE(Qb(ReadBytes(folder_ + "define.ini")), QByteArray("[TvGenre]\r\n[RD]\r\n[TvColumn]\r\n"));

    QVERIFY(WriteBytes(folder_ + "define.ini", ReadBytes(ShippedDefine())));
    TDataDefine live;
    QVERIFY(live.Load());
    TDataDefine copy;
    // The copy gets all six models and all eleven columns.
    copy.Assign(live);
    QCOMPARE(copy.DefineRd.Items.Count(), 6);
    QCOMPARE(copy.TvColumn.Items.Count(), 11);
    QCOMPARE(copy.TvGenre.Items.Count(), 0);
    // Being the source of Assign leaves live unchanged, so its save still reproduces the shipped
    // file.
    QVERIFY(live.Save());
    QCOMPARE(Qb(ReadBytes(folder_ + "define.ini")), Qb(ReadBytes(ShippedDefine())));
}

// The test runs without an application object; the moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_APPLESS_MAIN(TestSettings)
#include "test_settings.moc"
