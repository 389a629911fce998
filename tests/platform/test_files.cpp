// Files, CP932 conversion and secret protection.
#include "platform/Cp932.h"
#include "platform/Files.h"
#include "platform/Secret.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include "helpers/ChildProcess.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <fcntl.h>
#include <thread>

using namespace platform;

class TestFiles : public QObject {
    Q_OBJECT

    static std::string Path(const QTemporaryDir& d, const char* name)
    {
        return d.path().toStdString() + "/" + name;
    }

private slots:
    void programFolderFollowsTivaloHome()
    {
        QTemporaryDir dir;
        qputenv("TIVALO_HOME", dir.path().toUtf8());
        QCOMPARE(ProgramFolder(), dir.path().toStdString() + "/");
        qunsetenv("TIVALO_HOME");
        std::string exe = ProgramFolder();
        QCOMPARE(exe, QCoreApplication::applicationDirPath().toStdString() + "/");
    }

    void readWriteAndAtomicReplace()
    {
        QTemporaryDir dir;
        const std::string file = Path(dir, "a/b/c.ini");
        QVERIFY(!FileExists(file));
        QVERIFY(MakeFolders(Path(dir, "a/b")));
        std::string bytes("x\0y\r\n\x95\x5c", 7);
        QVERIFY(ReplaceFileAtomic(file, bytes, 0600));
        std::string back;
        QVERIFY(ReadWholeFile(file, back));
        QCOMPARE(back, bytes);
        struct stat st{};
        QCOMPARE(::stat(file.c_str(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QVERIFY(ReplaceFileAtomic(file, "new"));
        QVERIFY(ReadWholeFile(file, back));
        QCOMPARE(back, std::string("new"));
        QCOMPARE(QDir(QString::fromStdString(Path(dir, "a/b"))).entryList(QDir::Files).size(), 1);
        QVERIFY(!ReadWholeFile(Path(dir, "missing"), back));
    }

    void failedReplaceLeavesTheOldFileWhole()
    {
        if (::geteuid() == 0)
            QSKIP("root ignores folder permissions");
        QTemporaryDir dir;
        const std::string file = Path(dir, "keep.ini");
        QVERIFY(ReplaceFileAtomic(file, "old contents"));
        ::chmod(dir.path().toUtf8().constData(), 0500);
        QVERIFY(!ReplaceFileAtomic(file, "new contents"));
        ::chmod(dir.path().toUtf8().constData(), 0700);
        std::string back;
        QVERIFY(ReadWholeFile(file, back));
        QCOMPARE(back, std::string("old contents"));
    }

    // The write fails after the temporary file exists and holds part of the
    // new bytes (a file-size limit, which binds root too): the old file is
    // whole and no temporary file is left behind.
    void writeFailingHalfWayLeavesTheOldFileWhole()
    {
        QTemporaryDir dir;
        const std::string file = Path(dir, "keep.ini");
        const std::string old = "old contents\r\nsecond line\r\n";
        QVERIFY(ReplaceFileAtomic(file, old, 0600));
        std::string bigger(64 * 1024, 'n');
        QCOMPARE(helpers::RunWithFileSizeLimit(4096, [&] { return ReplaceFileAtomic(file, bigger); }), 0);
        std::string back;
        QVERIFY(ReadWholeFile(file, back));
        QCOMPARE(back, old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.ini"});
        struct stat st{};
        QCOMPARE(::stat(file.c_str(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
        // Under the limit the same child replaces the file.
        QCOMPARE(helpers::RunWithFileSizeLimit(1 << 20, [&] { return ReplaceFileAtomic(file, bigger); }), 1);
        QVERIFY(ReadWholeFile(file, back));
        QVERIFY(back == bigger);
    }

    // The temporary file is written whole, then cannot be renamed over the
    // path (a folder stands there): the replace fails and takes its
    // temporary file away.
    void failedRenameLeavesNoTemporaryFile()
    {
        QTemporaryDir dir;
        QVERIFY(MakeFolders(Path(dir, "taken/inner")));
        QVERIFY(!ReplaceFileAtomic(Path(dir, "taken"), "new contents"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"taken"});
        QVERIFY(QFileInfo(dir.path() + "/taken").isDir());
    }

    void failedWriteOnAFullDeviceLeavesTheOldFileWhole()
    {
        // /dev/full accepts the temporary file's name only as a folder that
        // does not exist; use a path whose folder is a file instead.
        QTemporaryDir dir;
        const std::string file = Path(dir, "keep.ini");
        QVERIFY(ReplaceFileAtomic(file, "old"));
        QVERIFY(!ReplaceFileAtomic(file + "/x", "new"));
        std::string back;
        QVERIFY(ReadWholeFile(file, back));
        QCOMPARE(back, std::string("old"));
    }

    void saveThroughLinks_data()
    {
        QTest::addColumn<QString>("link");     // where the saved name points
        QTest::addColumn<bool>("targetThere");
        QTest::newRow("absolute") << "@/mine/config.ini" << true;
        QTest::newRow("relative") << "../mine/config.ini" << true;
        QTest::newRow("a link to a link") << "@/mine/link.ini" << true;
        QTest::newRow("target not there yet") << "@/mine/new.ini" << false;
    }

    // A name that is a symbolic link is saved through it: the link stays,
    // the end of its chain gets the bytes with the mode asked for, and no
    // temporary file is left in either folder.
    void saveThroughLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, targetThere);
        QTemporaryDir dir;
        const std::string root = dir.path().toStdString();
        QVERIFY(MakeFolders(root + "/home") && MakeFolders(root + "/mine"));
        const std::string target = root + "/mine/config.ini";
        QVERIFY(ReplaceFileAtomic(target, "old"));
        QCOMPARE(::symlink("config.ini", (root + "/mine/link.ini").c_str()), 0);
        const std::string pointsAt = link.startsWith('@') ? root + link.mid(1).toStdString() : link.toStdString();
        const std::string name = root + "/home/config.ini";
        QCOMPARE(::symlink(pointsAt.c_str(), name.c_str()), 0);
        const std::string end = targetThere ? target : root + "/mine/new.ini";

        QVERIFY(ReplaceFileAtomic(name, "new bytes", 0600));
        struct stat st{};
        QCOMPARE(::lstat(name.c_str(), &st), 0);
        QVERIFY(S_ISLNK(st.st_mode));
        std::string back;
        QVERIFY(ReadWholeFile(end, back));
        QCOMPARE(back, std::string("new bytes"));
        QVERIFY(ReadWholeFile(name, back));
        QCOMPARE(back, std::string("new bytes"));
        QCOMPARE(::stat(end.c_str(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
        const QStringList mine = QDir(QString::fromStdString(root + "/mine")).entryList(QDir::Files | QDir::System);
        for (const QString& f : mine) QVERIFY2(!f.contains(".tmp."), qPrintable(f));
        QCOMPARE(QDir(QString::fromStdString(root + "/home")).entryList(QDir::Files | QDir::System),
                 QStringList({"config.ini"}));
    }

    // A chain of links that never ends is refused; nothing is written.
    void saveThroughALinkLoopFails()
    {
        QTemporaryDir dir;
        const std::string a = Path(dir, "a.ini"), b = Path(dir, "b.ini");
        QCOMPARE(::symlink(b.c_str(), a.c_str()), 0);
        QCOMPARE(::symlink(a.c_str(), b.c_str()), 0);
        TReplaceFile file(a);
        QVERIFY(!file.Write("x", 1));
        QVERIFY(!file.Commit());
        QCOMPARE(file.Error(), ELOOP);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 2);
    }

    void saveAnyNameTheSystemAllows_data()
    {
        QTest::addColumn<int>("length");      // bytes of the saved file's name
        QTest::addColumn<bool>("wide");       // made of three-byte characters
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("240, the usual temporary name") << 240 << false << false;
        QTest::newRow("244, the longest with the usual one") << 244 << false << true;
        QTest::newRow("245 through a link") << 245 << false << true;
        QTest::newRow("250 through a link") << 250 << false << true;
        QTest::newRow("255") << 255 << false << false;
        QTest::newRow("253 of Japanese characters, through a link") << 253 << true << true;
    }

    // A file whose name is as long as the folder allows is saved: where
    // the name with ".tmp." and six letters would pass the limit, the
    // temporary file takes a shorter stem of its own, cut at a whole
    // character. The clean-up finds what a killed save of it leaves, and
    // only that: not a temporary of another name with the same head.
    void saveAnyNameTheSystemAllows()
    {
        QFETCH(int, length);
        QFETCH(bool, wide);
        QFETCH(bool, throughLink);
        QTemporaryDir dir;
        const std::string root = dir.path().toStdString() + "/";
        QVERIFY(MakeFolders(root + "home") && MakeFolders(root + "mine"));
        std::string name;
        while (name.size() + 4 < std::size_t(length)) name += wide ? u8"番" : "n";
        name = name.substr(0, std::size_t(length) - 4) + ".ini";
        QCOMPARE(int(name.size()), length);
        const std::string target = root + (throughLink ? "mine/" : "home/") + name;
        const std::string saved = throughLink ? root + "home/config.ini" : target;
        if (throughLink) QCOMPARE(::symlink(target.c_str(), saved.c_str()), 0);

        QVERIFY2(ReplaceFileAtomic(saved, "first"), std::strerror(LastFileError()));
        QVERIFY(ReplaceFileAtomic(saved, "second", 0600));
        std::string back;
        QVERIFY(ReadWholeFile(target, back));
        QCOMPARE(back, std::string("second"));
        const QString folder = QString::fromStdString(root + (throughLink ? "mine" : "home"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);

        const std::string stem = ReplaceTempStem(folder.toStdString(), name);
        QVERIFY(stem.size() + 11 <= 255);
        QCOMPARE(stem == name, length <= 244);
        // Whole characters: the stem is valid UTF-8.
        QCOMPARE(QString::fromUtf8(stem.c_str()).toUtf8().toStdString(), stem);
        // A killed save's temporary, and one of another name with the same head.
        std::string other = name;
        other.back() = other.back() == 'i' ? 'x' : 'i';
        const std::string otherStem = ReplaceTempStem(folder.toStdString(), other);
        QVERIFY(otherStem != stem);
        const std::string left = folder.toStdString() + "/" + stem + ".tmp.Ab12Cd";
        const std::string alike = folder.toStdString() + "/" + otherStem + ".tmp.Ab12Cd";
        for (const std::string& made : {left, alike}) {
            const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            QVERIFY2(fd >= 0, made.c_str());
            ::close(fd);
        }
        QVERIFY(IsReplaceTempName(stem + ".tmp.Ab12Cd"));
        if (throughLink) {
            QCOMPARE(RemoveReplaceTempFilesOf(saved), 1);
        } else {
            QVERIFY(RemoveFile(alike));
            QCOMPARE(RemoveReplaceTempFiles(folder.toStdString()), 1);
        }
        QVERIFY(!FileExists(left));
        QCOMPARE(FileExists(alike), throughLink);
        QVERIFY(ReadWholeFile(target, back));
        QCOMPARE(back, std::string("second"));
    }

    void readsTellWhatStandsAtTheName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");   // 0: read
        QTest::newRow("a link to a file") << "link" << 0;
        QTest::newRow("a dangling link") << "dangling" << kFileErrorDanglingLink;
        QTest::newRow("a FIFO") << "fifo" << kFileErrorNotRegular;
        QTest::newRow("a link to a FIFO") << "link to fifo" << kFileErrorNotRegular;
        QTest::newRow("a socket") << "socket" << kFileErrorNotRegular;
        QTest::newRow("a device") << "device" << kFileErrorNotRegular;
        QTest::newRow("a folder") << "folder" << EISDIR;
        QTest::newRow("nothing") << "nothing" << ENOENT;
    }

    // Both readers read through links, and refuse a name that is not a
    // regular file without opening it in a way that blocks (a FIFO nobody
    // writes would hold a blocking open for good): the reads end, and a
    // writer polling the FIFO never finds a reader.
    void readsTellWhatStandsAtTheName()
    {
        QFETCH(QString, kind);
        QFETCH(int, error);
        QTemporaryDir dir;
        const std::string name = Path(dir, "config.ini");
        const std::string fifo = Path(dir, "pipe");
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        QVERIFY(ReplaceFileAtomic(Path(dir, "real.ini"), "[A]\r\nx=1\r\n"));
        int sock = -1;
        if (kind == "link") QCOMPARE(::symlink("real.ini", name.c_str()), 0);
        if (kind == "dangling") QCOMPARE(::symlink("gone/real.ini", name.c_str()), 0);
        if (kind == "fifo") QCOMPARE(::rename(fifo.c_str(), name.c_str()), 0);
        if (kind == "link to fifo") QCOMPARE(::symlink(fifo.c_str(), name.c_str()), 0);
        if (kind == "device") QCOMPARE(::symlink("/dev/null", name.c_str()), 0);
        if (kind == "folder") QVERIFY(MakeFolders(name));
        if (kind == "socket") {
            sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            QVERIFY(name.size() < sizeof addr.sun_path);
            name.copy(addr.sun_path, name.size());
            QCOMPARE(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        }
        // A writer polls the FIFO while the readers run: one that opened it
        // for reading, blocking or not, is found, and a blocked one is let
        // go (it reads an end of file), so that a fault fails the test
        // instead of hanging it.
        const std::string pipe = kind == "fifo" ? name : fifo;
        std::atomic<int> readersFound{0};
        std::atomic<bool> done{false};
        std::thread writer([&] {
            while (!done) {
                const int w = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
                if (w >= 0) {
                    ++readersFound;
                    ::close(w);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        struct TJoin {
            std::atomic<bool>& done;
            std::thread& t;
            ~TJoin()
            {
                done = true;
                t.join();
            }
        } join{done, writer};

        std::string bytes;
        QCOMPARE(ReadWholeFile(name, bytes), error == 0);
        if (error) QCOMPARE(LastFileError(), error);
        const auto block = TFileBytes::Read(name);
        QCOMPARE(block != nullptr, error == 0);
        if (error) QCOMPARE(LastFileError(), error);
        if (block) QCOMPARE(std::string(block->View()), bytes);
        QCOMPARE(readersFound, 0);
        QCOMPARE(PathExists(name), kind != "nothing");
        if (sock >= 0) ::close(sock);
    }

    void cp932_data()
    {
        QTest::addColumn<QByteArray>("sjis");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("abc") << QString("abc");
        QTest::newRow("trail 5C") << QByteArray("\x95\x5c\x83\x5c") << QString::fromUtf16(u"表ソ");
        QTest::newRow("wave dash") << QByteArray("\x81\x60") << QString::fromUtf16(u"～");
        QTest::newRow("NEC circled") << QByteArray("\x87\x40") << QString::fromUtf16(u"①");
        QTest::newRow("IBM ext") << QByteArray("\xfb\xfc") << QString::fromUtf16(u"髙");
        QTest::newRow("half-width kana") << QByteArray("\xb1") << QString::fromUtf16(u"ｱ");
    }

    void cp932()
    {
        QFETCH(QByteArray, sjis);
        QFETCH(QString, text);
        const std::string s(sjis.constData(), std::size_t(sjis.size()));
        QCOMPARE(ToQString(s), text);
        QCOMPARE(FromQString(text), s);
        QCOMPARE(Cp932FromUtf8(Utf8FromCp932(s)), s);
        QCOMPARE(Utf16FromCp932(s), std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), text.size()));
    }

    void narrowLiteralsAreCp932()
    {
        QCOMPARE(std::string("表"), std::string("\x95\x5c"));
        QCOMPARE(ToQString("番組表"), QString::fromUtf16(u"番組表"));
    }

    void unmappableTextDoesNotVanish()
    {
        QVERIFY(!Cp932FromUtf8("\xf0\x9f\x98\x80").empty());   // an emoji
        QVERIFY(!ToQString(std::string("\x81", 1)).isEmpty());   // a lead byte alone
    }

    void secretRoundTrip()
    {
        QTemporaryDir dir;
        SetKeyFolderForTest(Path(dir, "conf/tivalo"));
        auto a = Protect("pass,word&=");
        auto b = Protect("pass,word&=");
        QVERIFY(a && b);
        QVERIFY(*a != *b);   // a fresh nonce each time
        QVERIFY(IsProtected(*a));
        QVERIFY(a->find("pass") == std::string::npos);
        QVERIFY(a->find_first_of(",&=\r\n") == std::string::npos);
        std::string plain;
        QCOMPARE(Unprotect(*a, plain), TUnprotect::Ok);
        QCOMPARE(plain, std::string("pass,word&="));
        auto empty = Protect("");
        QVERIFY(empty);
        QCOMPARE(Unprotect(*empty, plain), TUnprotect::Ok);
        QCOMPARE(plain, std::string());

        struct stat st{};
        QCOMPARE(::stat(Path(dir, "conf/tivalo").c_str(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        QCOMPARE(::stat(Path(dir, "conf/tivalo/key").c_str(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
        SetKeyFolderForTest("");
    }

    void secretRejectsWhatItCannotTrust()
    {
        QTemporaryDir dir;
        SetKeyFolderForTest(Path(dir, "k1"));
        auto text = Protect("secret");
        QVERIFY(text);
        std::string plain = "junk";
        QCOMPARE(Unprotect("legacy-plain", plain), TUnprotect::NotProtected);
        QVERIFY(plain.empty());

        std::string tampered = *text;
        tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
        QCOMPARE(Unprotect(tampered, plain), TUnprotect::Unreadable);
        QCOMPARE(Unprotect(std::string(kProtectedPrefix) + "!!", plain), TUnprotect::Unreadable);
        QCOMPARE(Unprotect(std::string(kProtectedPrefix), plain), TUnprotect::Unreadable);
        QVERIFY(plain.empty());

        SetKeyFolderForTest(Path(dir, "k2"));   // another user's key
        QCOMPARE(Unprotect(*text, plain), TUnprotect::Unreadable);
        QVERIFY(plain.empty());
        SetKeyFolderForTest("");
    }

    void unwritableKeyFolderGivesNoProtection()
    {
        QTemporaryDir dir;
        const std::string blocker = Path(dir, "file");
        QVERIFY(ReplaceFileAtomic(blocker, "x"));
        SetKeyFolderForTest(blocker + "/tivalo");   // its parent is a file
        QVERIFY(!Protect("secret"));
        SetKeyFolderForTest("");
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
