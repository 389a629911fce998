// The program's folders, and folder names that cannot leave their parent.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

#include "platform/Files.h"
#include "support/FileLocations.h"

namespace {
// Builds the array from the string's length, so the NUL and multi-byte rows compare exactly.
QByteArray Qb(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

class TestFileLocations : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void safeFolderName_data();
    void safeFolderName();
    void tempFolderCreatedOnDemand();
    void tempFolderFailureNotReported();
    void debugWriteFolder();
    void debugWriteFolderStaysInside_data();
    void debugWriteFolderStaysInside();
    void debugWriteFolderNameInUtf8();
    void debugReadFolder_data();
    void debugReadFolder();
    void debugReadFolderNotCreated();

private:
    // Recreated in init for every test function and destroyed in cleanup, so each test starts with
    // an empty program folder.
    std::unique_ptr<QTemporaryDir> tmp_;
    // The program folder path, with a trailing slash, as GetExePath returns it.
    std::string prog_;
};

void TestFileLocations::init()
{
    tmp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp_->isValid());
    // The program folder sits one level below the temporary root, so the debug read folder beside
    // it, and any stray entries at the root, can be checked.
    prog_ = tmp_->path().toStdString() + "/prog/";
    QVERIFY(QDir().mkpath(QString::fromStdString(prog_)));
    platform::SetProgramFolderForTest(prog_);
}

void TestFileLocations::cleanup()
{
    // The override is cleared before the directory is removed, so no later test sees a folder that
    // no longer exists.
    platform::SetProgramFolderForTest(std::string());
    tmp_.reset();
}

void TestFileLocations::safeFolderName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("safe");
    QTest::newRow("plain") << QByteArray("RD-X5") << QByteArray("RD-X5");
    // A slash, a backslash and a NUL each become one underscore.
    QTest::newRow("slash") << QByteArray("a/b") << QByteArray("a_b");
    QTest::newRow("backslash") << QByteArray("a\\b") << QByteArray("a_b");
    QTest::newRow("NUL") << QByteArray("a\0b", 3) << QByteArray("a_b");
    QTest::newRow("dot dot") << QByteArray("..") << QByteArray("__");
    // Every character of each "../" becomes an underscore, so "../../" turns into six of them.
    QTest::newRow("climb") << QByteArray("../../etc") << QByteArray("______etc");
    // Only the first two dots of "..." change.
    QTest::newRow("three dots") << QByteArray("...") << QByteArray("__.");
    QTest::newRow("dot") << QByteArray(".") << QByteArray("_");
    // An empty name and a lone dot both still give a one-character name.
    QTest::newRow("empty") << QByteArray() << QByteArray("_");
    QTest::newRow("dot inside kept") << QByteArray("rd.1") << QByteArray("rd.1");
    // The 5C second bytes of these characters are not backslashes.
    QTest::newRow("trail 5C kept") << QByteArray("表ソ") << QByteArray("表ソ");
    // A real backslash after such a character is still replaced.
    QTest::newRow("trail 5C then backslash") << QByteArray("表\\") << QByteArray("表_");
    QTest::newRow("Japanese") << QByteArray("録画機１") << QByteArray("録画機１");
}

void TestFileLocations::safeFolderName()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, safe);
    QCOMPARE(Qb(SafeFolderName(name.toStdString())), safe);
}

void TestFileLocations::tempFolderCreatedOnDemand()
{
    // GetExePath returns the program folder set in init.
    QCOMPARE(GetExePath(), prog_);
    const std::string temp = GetTempFolder();
    // The temp folder is created on the first call, and the same path comes back on the next.
    QCOMPARE(temp, prog_ + "temp/");
    QVERIFY(platform::FolderExists(temp));
    QCOMPARE(GetTempFolder(), temp);
    // Writing into the created folder succeeds.
    QVERIFY(platform::ReplaceFileAtomic(temp + "tmp_tv.ini", "[Data]\r\n"));
}

void TestFileLocations::tempFolderFailureNotReported()
{
    // The program folder's place is taken by a file: nothing can be created.
    const std::string blocked = tmp_->path().toStdString() + "/file";
    QVERIFY(platform::ReplaceFileAtomic(blocked, "x"));
    platform::SetProgramFolderForTest(blocked + "/prog/");
    // The path is returned even though the folder could not be created. No error is raised; only
    // the later write fails.
    QCOMPARE(GetTempFolder(), blocked + "/prog/temp/");
    QVERIFY(!platform::FolderExists(blocked + "/prog/temp/"));
    QVERIFY(!platform::ReplaceFileAtomic(GetTempFolder() + "tmp_tv.ini", "x"));
}

void TestFileLocations::debugWriteFolder()
{
    const std::string folder = GetDebugWriteFolder("RD-X5");
    // The folder is created under prog/debug/ with the name as its last part, and asking again
    // returns the same path.
    QCOMPARE(folder, prog_ + "debug/RD-X5/");
    QVERIFY(platform::FolderExists(folder));
    QCOMPARE(GetDebugWriteFolder("RD-X5"), folder);
}

void TestFileLocations::debugWriteFolderStaysInside_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("climb") << QByteArray("../../escaped");
    QTest::newRow("dot dot") << QByteArray("..");
    QTest::newRow("absolute") << QByteArray("/tmp/escaped");
    QTest::newRow("backslashes") << QByteArray("..\\..\\escaped");
    // 17 bytes with a NUL at index 2, so any code that stops at the NUL sees only "ok".
    QTest::newRow("NUL cut") << QByteArray("ok\0/../../escaped", 17);
    QTest::newRow("empty") << QByteArray();
}

void TestFileLocations::debugWriteFolderStaysInside()
{
    QFETCH(QByteArray, name);
    const std::string folder = GetDebugWriteFolder(name.toStdString());
    const QString debug = QString::fromStdString(prog_ + "debug");
    const QFileInfo info(QString::fromStdString(folder));
    // Whatever the name, a folder is created and its path returned.
    QVERIFY(info.isDir());
    // The created folder is a direct child of debug/ and nothing else appeared.
    QCOMPARE(QDir(info.absoluteFilePath() + QStringLiteral("/..")).canonicalPath(),
             QDir(debug).canonicalPath());
    // Exactly one entry under debug/, so no extra level or sibling was made.
    QCOMPARE(QDir(debug).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    // Nothing appeared at the temporary root beside the program folder.
    QCOMPARE(QDir(tmp_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("prog")});
    // Inside the program folder only debug/ exists, so nothing escaped upward from it.
    QCOMPARE(QDir(QString::fromStdString(prog_)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("debug")});
}

void TestFileLocations::debugWriteFolderNameInUtf8()
{
    // The returned path must decode as UTF-8 to the same characters, and a folder with that name
    // must exist on disk.
    const std::string folder = GetDebugWriteFolder("表示ソ");
    const QString expected = QString::fromStdString(prog_) + QStringLiteral("debug/") +
                             QString::fromUtf16(u"表示ソ") + QStringLiteral("/");
    QCOMPARE(QString::fromUtf8(folder.c_str()), expected);
    QVERIFY(QFileInfo(expected).isDir());
}

void TestFileLocations::debugReadFolder_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("folder");
    // The read folder is Debug/Debug_<name>/ in the parent of the program folder: /opt/tivalo/bin/
    // gives /opt/tivalo/Debug/.
    QTest::newRow("beside the program folder") << QByteArray("/opt/tivalo/bin/") << QByteArray("RD")
                                               << QByteArray("/opt/tivalo/Debug/Debug_RD/");
    QTest::newRow("program below the root") << QByteArray("/tivalo/") << QByteArray("RD")
                                            << QByteArray("/Debug/Debug_RD/");
    // A program folder at the root has no higher parent, so it gives /Debug/, the same as one
    // level below.
    QTest::newRow("program in the root") << QByteArray("/") << QByteArray("RD")
                                         << QByteArray("/Debug/Debug_RD/");
    // The name is made safe as in SafeFolderName: "../x" becomes "____x".
    QTest::newRow("name made safe") << QByteArray("/opt/tivalo/") << QByteArray("../x")
                                    << QByteArray("/opt/Debug/Debug____x/");
}

void TestFileLocations::debugReadFolder()
{
    QFETCH(QByteArray, program);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, folder);
    platform::SetProgramFolderForTest(program.toStdString());
    QCOMPARE(Qb(GetDebugReadFolder(name.toStdString())), folder);
}


void TestFileLocations::debugReadFolderNotCreated()
{
    const std::string folder = GetDebugReadFolder("RD");
    // With the program in <tmp>/prog/, the read folder sits at <tmp>/Debug/.
    QCOMPARE(folder, tmp_->path().toStdString() + "/Debug/Debug_RD/");
    // Unlike the write folder, the read folder is only computed, never created.
    QVERIFY(!platform::FolderExists(folder));
    QVERIFY(!platform::FolderExists(tmp_->path().toStdString() + "/Debug"));
}

QTEST_APPLESS_MAIN(TestFileLocations)
#include "test_filelocations.moc"
