// What the program does before its window: the temporary files of killed
// saves are cleared, in the program folder and beside the targets of its
// linked files; a write past the file-size limit fails instead of killing
// the program; and a second copy on a held program folder is refused until
// the first copy's process ends, however it ends, also where the folder
// itself cannot be locked. A start that can hold nothing says so and
// clears nothing.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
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

// Locks as a file system that carries flock out as a lock of the whole
// file (NFS, SMB): an exclusive lock needs a descriptor open for writing,
// so the folder's own lock fails with EBADF.
int LockAsOnNfs(int fd, int operation)
{
    const bool forWriting = (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY;
    return (operation & LOCK_EX) && !forWriting ? EBADF : 0;
}

// A file system that cannot lock at all.
int LockNothing(int, int)
{
    return ENOLCK;
}

// Locks that fail on folders only, with an error that is not "held".
int LockNoFolders(int fd, int)
{
    struct stat st{};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? ENOLCK : 0;
}

// A save of path killed between writing its temporary file and the
// rename: the temporary file stays, wherever the save made it. Gives its
// name, found in folder (empty when none was left).
std::string KilledSave(const std::string& path, const std::string& folder)
{
    const QStringList before = QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden);
    const pid_t child = ::fork();
    if (child == 0) {
        platform::TReplaceFile file(path, 0600);
        file.Write("half a save", 11);
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    if (WaitChildBounded(child) != -100 - SIGKILL) return std::string();
    for (const QString& name : QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden))
        if (!before.contains(name)) return name.toStdString();
    return std::string();
}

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
    void cleanup()
    {
        platform::SetProgramFolderForTest(std::string());
        platform::SetLockFaultForTest(nullptr);
    }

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
        QTest::addColumn<QString>("thing");   // what stands at the lock file's name
        QTest::addColumn<bool>("readOnly");   // the program folder is read-only, its temp/ writable
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("a file nobody may open") << "mode 000" << false;
        QTest::newRow("a dangling link out of the folder") << "dangling" << false;
        QTest::newRow("a FIFO") << "fifo" << false;
        QTest::newRow("a read-only folder") << "nothing" << true;
    }

    // Two copies of the program, neither privileged, on a folder that can
    // be locked itself: the first holds the folder and the second is
    // refused, whatever stands at the lock file's name (it plays no part
    // then); the second leaves the first one's save under way alone, and
    // nothing is made inside or outside the folder.
    void holdWhateverStandsAtTheLockName()
    {
        QFETCH(QString, thing);
        QFETCH(bool, readOnly);
        const std::string lock = folder_ + platform::TFolderLock::kLockFileName;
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

    void holdWhereTheFolderCannotBeLocked_data()
    {
        QTest::addColumn<QString>("locks");      // how the file system locks
        QTest::addColumn<QString>("standing");   // what stands at the lock files' names
        QTest::addColumn<bool>("twoCopies");     // a first copy runs (and holds) already
        QTest::addColumn<QString>("expected");   // what the (second) start comes to
        QTest::newRow("NFS, one copy") << "nfs" << "nothing" << false << "taken";
        QTest::newRow("NFS, two copies") << "nfs" << "nothing" << true << "held";
        QTest::newRow("NFS, a dangling link at the folder's lock name, two copies")
            << "nfs" << "dangling" << true << "held";
        QTest::newRow("NFS, a FIFO at the folder's lock name, two copies") << "nfs" << "fifo" << true << "held";
        QTest::newRow("NFS, no hold possible at all") << "nfs" << "folders" << false << "unheld";
        QTest::newRow("NFS, no hold possible, two copies") << "nfs" << "folders" << true << "unheld";
        QTest::newRow("no locks at all, two copies") << "none" << "nothing" << true << "unheld";
        QTest::newRow("folders cannot be locked, two copies") << "no folders" << "nothing" << true << "held";
    }

    // Where the folder's own lock fails for any reason but "held", a lock
    // file in the folder and in its temp/ holds it instead: made 0600, never
    // through a link, nothing outside the folder. A lock error that is not
    // "held" never refuses a start; a start with no hold at all says so
    // and removes no save's temporary file, since another copy's may be
    // among them.
    void holdWhereTheFolderCannotBeLocked()
    {
        QFETCH(QString, locks);
        QFETCH(QString, standing);
        QFETCH(bool, twoCopies);
        QFETCH(QString, expected);
        platform::SetLockFaultForTest(locks == "nfs" ? LockAsOnNfs : locks == "none" ? LockNothing : LockNoFolders);
        const std::string outside = dir_.path().toStdString() + "/outside" + std::to_string(runs_) + "/";
        QVERIFY(platform::MakeFolders(outside));
        const std::string lock = folder_ + platform::TFolderLock::kLockFileName;
        const std::string tempLock = folder_ + "temp/" + platform::TFolderLock::kLockFileName;
        if (standing == "dangling") QCOMPARE(::symlink((outside + "made").c_str(), lock.c_str()), 0);
        if (standing == "fifo") QCOMPARE(::mkfifo(lock.c_str(), 0666), 0);
        if (standing == "folders") QVERIFY(platform::MakeFolders(lock) && platform::MakeFolders(tempLock));
        std::unique_ptr<THolder> first;
        if (twoCopies) {
            first = std::make_unique<THolder>(false);
            QVERIFY2(first->Ready(), "the first copy did not start");
        }
        // A linked settings file, and what killed saves left (or the first
        // copy's saves under way).
        QCOMPARE(::symlink((outside + "config.ini").c_str(), (folder_ + "config.ini").c_str()), 0);
        apptest::WriteBytes(outside + "config.ini", "[Normal]\r\n");
        const std::vector<std::string> leftovers = {folder_ + "define.ini.tmp.Ab12Cd",
                                                    folder_ + "temp/tmp_tv.ini.tmp.Ab12Cd",
                                                    outside + "config.ini.tmp.Ab12Cd"};
        for (const std::string& leftover : leftovers) apptest::WriteBytes(leftover, "a save under way");
        const auto names = [&] {
            QStringList all;
            for (const std::string& f : {folder_, folder_ + "temp/", outside})
                for (const QString& n : QDir(QString::fromStdString(f)).entryList(QDir::AllEntries | QDir::System |
                                                                                   QDir::Hidden | QDir::NoDotAndDotDot))
                    all << QString::fromStdString(f) + n;
            return all;
        };

        const QStringList before = names();
        struct TSeen {
            char state = '?';
            bool oneNote = false;
        };
        int pipes[2];
        QCOMPARE(::pipe(pipes), 0);
        const int end = InChild([&] {
            const TProgramStart start;
            const std::vector<std::string> notes = start.Notes();
            TSeen seen;
            seen.state = start.Held() ? 'h' : start.Unheld() ? 'u' : 't';
            // Said once, in Japanese, naming the folder, and only when unheld.
            seen.oneNote = notes.size() == (start.Unheld() ? 1u : 0u) &&
                           (notes.empty() || (notes[0].find(folder_) != std::string::npos &&
                                              notes[0].find("防げません") != std::string::npos));
            return ::write(pipes[1], &seen, sizeof seen) == sizeof seen ? 0 : 1;
        });
        ::close(pipes[1]);
        TSeen seen;
        const bool got = ::read(pipes[0], &seen, sizeof seen) == sizeof seen;
        ::close(pipes[0]);
        if (first) first->Kill();
        platform::SetLockFaultForTest(nullptr);
        const QStringList after = names();

        QCOMPARE(end, 0);
        QVERIFY(got);
        QCOMPARE(QString(QChar(seen.state)), expected.left(1));
        QVERIFY(seen.oneNote);
        // Only a hold that was taken clears the temporary files; neither a
        // held nor an unheld start touched anything.
        for (const std::string& leftover : leftovers)
            QVERIFY2(platform::FileExists(leftover) != (expected == "taken"), leftover.c_str());
        if (expected != "taken") QCOMPARE(after, before);
        QVERIFY(!QFileInfo::exists(QString::fromStdString(outside + "made")));
        struct stat st{};
        if (expected == "taken") {
            // Made in the folder and in temp/, for this user only.
            QCOMPARE(::lstat(lock.c_str(), &st), 0);
            QVERIFY(S_ISREG(st.st_mode));
            QCOMPARE(int(st.st_mode & 0777), 0600);
            QCOMPARE(::lstat(tempLock.c_str(), &st), 0);
            QCOMPARE(int(st.st_mode & 0777), 0600);
        }
        if (standing == "dangling" || standing == "fifo") {
            // What stood there still stands.
            QCOMPARE(::lstat(lock.c_str(), &st), 0);
            QVERIFY(standing == "dangling" ? S_ISLNK(st.st_mode) : S_ISFIFO(st.st_mode));
        }
    }

    void killedSavesBesideLinkTargets_data()
    {
        QTest::addColumn<QString>("start");   // taken, held (another copy runs), unheld (no hold possible)
        QTest::newRow("the hold taken") << "taken";
        QTest::newRow("another copy holds the folder") << "held";
        QTest::newRow("no hold possible") << "unheld";
    }

    // A save through a link makes its temporary file beside the link's
    // final target, which may be outside the program folder. A killed
    // save's is removed at the next start that holds the folder, also for
    // a target whose name is too long for the usual temporary name; every
    // other name in that folder stays: another file's temporaries, names
    // that only look alike, a folder or a link of such a name, and what
    // lies beside a link that is not one of the program's files.
    void killedSavesBesideLinkTargets()
    {
        QFETCH(QString, start);
        std::unique_ptr<THolder> first;
        if (start == "held") {
            first = std::make_unique<THolder>(false);
            QVERIFY(first->Ready());
        }
        const std::string outside = dir_.path().toStdString() + "/linked" + std::to_string(runs_) + "/";
        const std::string further = outside + "further/";
        QVERIFY(platform::MakeFolders(further));
        const std::string longName = std::string(250, 'c') + ".ini";
        const std::vector<std::pair<std::string, std::string>> links = {
            {"config.ini", outside + "config-real.ini"},
            {"define.ini", "../linked" + std::to_string(runs_) + "/hop"},   // a link to a link
            {"temp/tmp_tv.ini", outside + longName},
            {"notes.txt", outside + "notes.txt"},   // the user's own, not the program's
        };
        for (const auto& [name, target] : links)
            QCOMPARE(::symlink(target.c_str(), (folder_ + name).c_str()), 0);
        QCOMPARE(::symlink("further/define-real.ini", (outside + "hop").c_str()), 0);
        for (const std::string& target : {outside + "config-real.ini", further + "define-real.ini", outside + longName})
            apptest::WriteBytes(target, "[Normal]\r\n");

        const std::vector<std::string> removed = {KilledSave(folder_ + "config.ini", outside),
                                                  KilledSave(folder_ + "define.ini", further),
                                                  KilledSave(folder_ + "temp/tmp_tv.ini", outside)};
        for (const std::string& name : removed) QVERIFY(!name.empty());
        QVERIFY2(removed[2].size() <= 255 && removed[2].rfind(longName, 0) != 0, removed[2].c_str());
        // Alike, but not a temporary of these files.
        const std::string longStem = removed[2].substr(0, removed[2].size() - 11);
        const std::string otherLongStem =
            longStem.substr(0, longStem.size() - 8) + (longStem.substr(longStem.size() - 8) == "00000000" ? "11111111" : "00000000");
        const std::vector<std::string> kept = {
            outside + "other.ini.tmp.Ab12Cd",        outside + "config-real.ini.tmp.Ab12C",
            outside + "config-real.ini.tmp.Ab12Cd7", outside + "config-real.ini.bak.Ab12Cd",
            outside + "notes.txt.tmp.Ab12Cd",        outside + otherLongStem + ".tmp.Ab12Cd",
            further + "config-real.ini.tmp.Ab12Cd",  outside + removed[2].substr(0, removed[2].size() - 6) + "zz-9x9",
        };
        for (const std::string& path : kept) apptest::WriteBytes(path, "not the program's");
        const std::string folderAlike = outside + "config-real.ini.tmp.Qq11Ww";
        const std::string linkAlike = outside + "config-real.ini.tmp.Rr22Xx";
        QVERIFY(platform::MakeFolders(folderAlike));
        QCOMPARE(::symlink((outside + "config-real.ini").c_str(), linkAlike.c_str()), 0);

        if (start == "unheld") platform::SetLockFaultForTest(LockNothing);
        const int end = InChild([&] {
            const TProgramStart s;
            return s.Held() ? 'h' : s.Unheld() ? 'u' : 't';
        });
        platform::SetLockFaultForTest(nullptr);
        if (first) first->Kill();

        QCOMPARE(QString(QChar(end)), start.left(1));
        const std::vector<std::string> folders = {outside, further, outside};
        for (std::size_t i = 0; i < removed.size(); ++i)
            QVERIFY2(platform::FileExists(folders[i] + removed[i]) != (start == "taken"), removed[i].c_str());
        for (const std::string& path : kept) QVERIFY2(platform::FileExists(path), path.c_str());
        QVERIFY(platform::FolderExists(folderAlike));
        struct stat st{};
        QCOMPARE(::lstat(linkAlike.c_str(), &st), 0);
        for (const std::string& target : {outside + "config-real.ini", further + "define-real.ini", outside + longName})
            QCOMPARE(apptest::ReadBytes(target), std::string("[Normal]\r\n"));
    }

private:
    int runs_ = 0;
};

QTEST_GUILESS_MAIN(TestProgramStart)
#include "test_program_start.moc"
