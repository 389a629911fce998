// What the program does before its window: the temporary files of killed
// saves are cleared, a write past the file-size limit fails instead of
// killing the program, and a second copy on a held program folder is
// refused until the first copy's process ends, however it ends.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/AppTestKit.h"
#include "app/DataConfig.h"
#include "app/ProgramStart.h"
#include "platform/Files.h"

namespace {

// Waits for child to end; its exit code, or -1 when it did not exit
// normally (-100 - the signal when a signal ended it).
int WaitChild(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFSIGNALED(status)) return -100 - WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same for a child that must end by itself within 30 s (a start that
// blocks does not hold the test up): kHung after it was killed for not.
constexpr int kHung = -2;
int WaitChildBounded(pid_t child)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    for (;;) {
        const pid_t got = ::waitpid(child, &status, WNOHANG);
        if (got == child) break;
        if (got < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            WaitChild(child);
            return kHung;
        }
        ::usleep(10000);
    }
    if (WIFSIGNALED(status)) return -100 - WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives up root in a forked child (root passes every permission); false
// when that failed.
bool DropPrivileges()
{
    return ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0);
}

// Runs fn in a forked child, unprivileged when asked; its result as the
// exit code.
int InChild(const std::function<int()>& fn, bool unprivileged = false)
{
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) ::_exit(unprivileged && !DropPrivileges() ? 90 : fn());
    return WaitChildBounded(child);
}

// A child that makes a start and keeps it: its process holds the folder
// until Kill. Ready() is false when it did not take the folder.
class THolder {
public:
    explicit THolder(bool unprivileged)
    {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            if (unprivileged && !DropPrivileges()) ::_exit(90);
            const TProgramStart start;
            const char c = start.Held() ? 'h' : 't';
            if (::write(ready[1], &c, 1) != 1) ::_exit(2);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        pollfd p{ready[0], POLLIN, 0};
        char c = 0;
        taken_ = pid_ > 0 && ::poll(&p, 1, 20000) == 1 && ::read(ready[0], &c, 1) == 1 && c == 't';
        ::close(ready[0]);
    }
    ~THolder() { Kill(); }
    bool Ready() const { return taken_; }
    // Kills the holder; its end, as WaitChild gives it.
    int Kill()
    {
        if (pid_ <= 0) return 0;
        ::kill(pid_, SIGKILL);
        const int end = WaitChild(pid_);
        pid_ = -1;
        return end;
    }

private:
    pid_t pid_ = -1;
    bool taken_ = false;
};

}  // namespace

class TestProgramStart : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::string folder_;

private slots:
    void init()
    {
        QVERIFY(dir_.isValid());
        folder_ = dir_.path().toStdString() + "/run" + QString::number(++runs_).toStdString() + "/";
        QVERIFY(platform::MakeFolders(folder_ + "temp"));
        platform::SetProgramFolderForTest(folder_);
    }
    void cleanup() { platform::SetProgramFolderForTest(std::string()); }

    void leftoverTempFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");   // file, folder, link
        QTest::addColumn<bool>("removed");
        QTest::newRow("settings temp") << "config.ini.tmp.a1B2c3" << "file" << true;
        QTest::newRow("cache temp in temp/") << "temp/tmp_tv.ini.tmp.ZZ09yx" << "file" << true;
        QTest::newRow("grid temp in temp/") << "temp/tmp_TvProgramColumn.ini.tmp.000000" << "file" << true;
        QTest::newRow("five letters") << "config.ini.tmp.a1B2c" << "file" << false;
        QTest::newRow("seven letters") << "config.ini.tmp.a1B2c3d" << "file" << false;
        QTest::newRow("not a letter") << "config.ini.tmp.a1B2c-" << "file" << false;
        QTest::newRow("no name before") << ".tmp.a1B2c3" << "file" << false;
        QTest::newRow("other suffix") << "config.ini.bak.a1B2c3" << "file" << false;
        QTest::newRow("a folder") << "notes.tmp.a1B2c3" << "folder" << false;
        QTest::newRow("a link") << "notes.ini.tmp.a1B2c3" << "link" << false;
        QTest::newRow("another sub-folder") << "other/config.ini.tmp.a1B2c3" << "file" << false;
    }

    // Only regular files named as the atomic writer names its temporary
    // files, in the program folder and its temp/, are removed.
    void leftoverTempFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        const std::string path = folder_ + name.toStdString();
        QVERIFY(platform::MakeFolders(path.substr(0, path.rfind('/'))));
        const std::string target = folder_ + "kept.txt";
        apptest::WriteBytes(target, "mine");
        if (kind == "file") apptest::WriteBytes(path, "half a save");
        if (kind == "folder") QVERIFY(platform::MakeFolders(path));
        if (kind == "link") QCOMPARE(::symlink(target.c_str(), path.c_str()), 0);
        apptest::WriteBytes(folder_ + "config.ini", "[Normal]\r\n");

        {
            const TProgramStart start;
            QVERIFY(!start.Held());
        }
        struct stat st{};
        QCOMPARE(::lstat(path.c_str(), &st) != 0, removed);
        QCOMPARE(apptest::ReadBytes(target), std::string("mine"));
        QCOMPARE(apptest::ReadBytes(folder_ + "config.ini"), std::string("[Normal]\r\n"));
    }

    // Under a file-size limit a save fails and the old file stays whole;
    // the process is not killed.
    void fileSizeLimitFailsTheSave()
    {
        const std::string before = "[Normal]\r\nReadDay=3\r\n";
        apptest::WriteBytes(TDataConfig::GetFileName(), before);
        const int result = InChild([] {
            std::signal(SIGXFSZ, SIG_DFL);
            const TProgramStart start;
            struct rlimit limit{};
            limit.rlim_cur = limit.rlim_max = 64;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
            const TDataConfig config;   // a file of a few hundred bytes
            return config.Save() ? 1 : 0;
        });
        QCOMPARE(result, 0);
        QCOMPARE(apptest::ReadBytes(TDataConfig::GetFileName()), before);
        QCOMPARE(QDir(QString::fromStdString(folder_)).entryList(QDir::Files),
                 QStringList({"config.ini"}));   // no temporary file left, nothing made for the hold
    }

    // A second start on a held folder is refused and touches nothing, not
    // even a leftover temporary file; a start on another folder is not.
    void secondCopyIsRefused()
    {
        const TProgramStart first;
        QVERIFY(!first.Held());
        const std::string leftover = folder_ + "temp/tmp_tv.ini.tmp.Ab12Cd";
        apptest::WriteBytes(leftover, "the first copy's save under way");
        QCOMPARE(InChild([] { return TProgramStart().Held() ? 1 : 0; }), 1);
        QVERIFY(platform::FileExists(leftover));
        QVERIFY(TProgramStart::HeldText().find(folder_) != std::string::npos);

        const std::string other = dir_.path().toStdString() + "/other/";
        QVERIFY(platform::MakeFolders(other));
        QCOMPARE(InChild([other] {
                     platform::SetProgramFolderForTest(other);
                     return TProgramStart().Held() ? 1 : 0;
                 }),
                 0);
    }

    // The hold ends with the holding process, also when it is killed.
    void holdEndsWithTheKilledProcess()
    {
        THolder holder(false);
        QVERIFY2(holder.Ready(), "the holding process did not take the folder");
        // The holder is killed before anything is checked, so that a failed
        // check leaves no process behind.
        const bool heldWhileAlive = TProgramStart().Held();
        QCOMPARE(holder.Kill(), -100 - SIGKILL);
        QVERIFY(heldWhileAlive);
        const TProgramStart after;
        QVERIFY(!after.Held());
    }

    void holdWhateverStandsAtTheLockName_data()
    {
        QTest::addColumn<QString>("thing");   // what stands at the name "tivalo.lock"
        QTest::addColumn<bool>("readOnly");   // the program folder is read-only, its temp/ writable
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("a file nobody may open") << "mode 000" << false;
        QTest::newRow("a dangling link out of the folder") << "dangling" << false;
        QTest::newRow("a FIFO") << "fifo" << false;
        QTest::newRow("a read-only folder") << "nothing" << true;
    }

    // Two copies of the program, neither privileged: the first holds the
    // folder and the second is refused, whatever stands at the name that
    // an earlier hold used; the second leaves the first one's save under
    // way alone, and nothing is made inside or outside the folder.
    void holdWhateverStandsAtTheLockName()
    {
        QFETCH(QString, thing);
        QFETCH(bool, readOnly);
        const std::string lock = folder_ + "tivalo.lock";
        const std::string outside = dir_.path().toStdString() + "/outside" + std::to_string(runs_) + "/";
        QVERIFY(platform::MakeFolders(outside));
        if (thing == "mode 000") apptest::WriteBytes(lock, "");
        if (thing == "mode 000") QCOMPARE(::chmod(lock.c_str(), 0), 0);
        if (thing == "dangling") QCOMPARE(::symlink((outside + "made").c_str(), lock.c_str()), 0);
        if (thing == "fifo") QCOMPARE(::mkfifo(lock.c_str(), 0666), 0);
        for (const std::string& f : {dir_.path().toStdString(), folder_ + "temp", outside})
            QCOMPARE(::chmod(f.c_str(), f == dir_.path().toStdString() ? 0755 : 0777), 0);
        QCOMPARE(::chmod(folder_.c_str(), readOnly ? 0555 : 0777), 0);
        const auto names = [&] {
            return QDir(QString::fromStdString(folder_)).entryList(QDir::AllEntries | QDir::System | QDir::Hidden) +
                   QDir(QString::fromStdString(outside)).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
        };
        const QStringList before = names();

        THolder first(true);
        const std::string leftover = folder_ + "temp/tmp_tv.ini.tmp.Ab12Cd";
        apptest::WriteBytes(leftover, "the first copy's save under way");
        const int second = InChild([] { return TProgramStart().Held() ? 1 : 0; }, true);
        const bool firstTook = first.Ready();
        first.Kill();
        QCOMPARE(::chmod(folder_.c_str(), 0755), 0);

        QVERIFY2(firstTook, "the first copy did not take the folder");
        QCOMPARE(second, 1);
        QVERIFY(platform::FileExists(leftover));
        QVERIFY(platform::RemoveFile(leftover));
        QCOMPARE(names(), before);
        struct stat st{};
        QCOMPARE(::lstat(lock.c_str(), &st) == 0, thing != "nothing");
    }

private:
    int runs_ = 0;
};

QTEST_GUILESS_MAIN(TestProgramStart)
#include "test_program_start.moc"
