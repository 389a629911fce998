// One running copy per program folder, with the built program itself: a
// second copy started on a folder that a first copy holds is refused
// before it writes anything, whatever stands at the name an earlier hold
// used ("tivalo.lock") and also when the program folder is read-only but
// its temp/ is writable. The first copy goes on to the end of a whole run
// (start, settings confirmed, close); its save under way is left alone,
// and nothing is made inside or outside the folder.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "StartupTestKit.h"
#include "app/ProgramStart.h"

using namespace startuptest;

namespace {

// Root passes every permission: copies that must meet them run as nobody.
constexpr uid_t kNobody = 65534;

// A copy of the built program, started on a folder with its milestones
// written to a file of its own (see platform/Milestones.h), offscreen.
class TProgram {
public:
    TProgram(const QString& exe, const std::string& folder, const QString& milestones, bool unprivileged)
        : milestones_(milestones)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TIVALO_HOME", QString::fromStdString(folder));
        env.insert("TIVALO_MILESTONES", milestones);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ASAN_OPTIONS", "detect_leaks=0");   // the copy is killed, not closed
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        if (unprivileged && ::geteuid() == 0) {
            process_.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(90);
            });
        }
        process_.start(exe, {});
    }
    ~TProgram() { Kill(); }

    // Waits, within a bound, until the copy has either shown its window
    // or been refused (or has ended); then tells whether it wrote the
    // milestone.
    bool WaitFor(const char* milestone)
    {
        uitest::WaitFor([&] { return Wrote("shown") || Wrote("held") || process_.state() == QProcess::NotRunning; },
                        60000);
        return Wrote(milestone);
    }
    bool Wrote(const char* milestone) const
    {
        QFile file(milestones_);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(QByteArray(milestone) + ' ');
    }
    void Kill()
    {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(20000);
    }
    QString Output() { return QString::fromLocal8Bit(process_.readAll()); }

private:
    QString milestones_;
    QProcess process_;
};

}  // namespace

class TestSecondCopy : public QObject {
    Q_OBJECT

private:
    QTemporaryDir place_;   // the program copy nobody may run, and the milestone files
    QString exe_;
    int runs_ = 0;

    QString NextMilestones() { return place_.path() + "/milestones" + QString::number(++runs_); }

private slots:
    void initTestCase()
    {
        QVERIFY(place_.isValid());
        exe_ = QStringLiteral(TIVALO_PROGRAM);
        if (::geteuid() == 0) {
            // Where the build lies nobody may be let in: a copy of the
            // program in a place anyone may read.
            exe_ = place_.path() + "/tivalo";
            QVERIFY(QFile::copy(QStringLiteral(TIVALO_PROGRAM), exe_));
            QVERIFY(QFile::setPermissions(exe_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                     QFileDevice::ReadOther | QFileDevice::ExeOther |
                                                     QFileDevice::ReadGroup | QFileDevice::ExeGroup));
            QCOMPARE(::chmod(place_.path().toUtf8().constData(), 0777), 0);
        }
    }

    void cleanup() { DM = nullptr; }

    void secondCopyIsRefused_data()
    {
        QTest::addColumn<QString>("thing");       // what stands at the name "tivalo.lock"
        QTest::addColumn<bool>("firstIsProgram"); // the first copy is the built program (else this process, with a whole run)
        QTest::addColumn<bool>("unprivileged");   // the programs run as an unprivileged user
        QTest::addColumn<bool>("readOnly");       // the program folder is read-only to them, its temp/ writable
        QTest::newRow("two programs") << "nothing" << true << false << false;
        QTest::newRow("two programs on a read-only folder") << "nothing" << true << true << true;
        QTest::newRow("a lock file nobody may open") << "mode 000" << false << true << false;
        QTest::newRow("a dangling link out of the folder") << "dangling" << false << false << false;
    }

    void secondCopyIsRefused()
    {
        QFETCH(QString, thing);
        QFETCH(bool, firstIsProgram);
        QFETCH(bool, unprivileged);
        QFETCH(bool, readOnly);
        TMainWorld w;
        // The first program runs without settings, so that it asks nothing
        // of the network; the first copy of this process makes a whole run.
        if (!firstIsProgram) PrepareFolder(w);
        if (QTest::currentTestFailed()) return;
        const std::string folder = w.folder.Path();
        QTemporaryDir outside;
        const std::string lock = folder + "tivalo.lock";
        if (thing == "mode 000") {
            apptest::WriteBytes(lock, "");
            QCOMPARE(::chmod(lock.c_str(), 0), 0);
        }
        if (thing == "dangling") QCOMPARE(::symlink((outside.path().toStdString() + "/made").c_str(), lock.c_str()), 0);
        // Everyone may look into the folder and write in its temp/; the
        // folder itself is writable to the unprivileged programs unless it
        // is read-only to them (root passes either way).
        QVERIFY(platform::MakeFolders(folder + "temp"));
        QCOMPARE(::chmod(folder.c_str(), unprivileged && !readOnly ? 0777 : 0755), 0);
        QCOMPARE(::chmod((folder + "temp").c_str(), 0777), 0);
        QCOMPARE(::chmod(outside.path().toUtf8().constData(), 0777), 0);

        std::unique_ptr<TProgram> firstProgram;
        std::unique_ptr<TProgramStart> firstHere;
        if (firstIsProgram) {
            firstProgram = std::make_unique<TProgram>(exe_, folder, NextMilestones(), unprivileged);
            QVERIFY2(firstProgram->WaitFor("shown"), qPrintable(firstProgram->Output()));
        } else {
            firstHere = std::make_unique<TProgramStart>();
            QVERIFY(!firstHere->Held());
        }
        // The first copy's save under way.
        const std::string underWay = folder + "temp/tmp_tv.ini.tmp.Ab12Cd";
        apptest::WriteBytes(underWay, "a save under way");

        bool refused = false, shown = false;
        QStringList written;
        QString output;
        const auto second = [&] {
            const auto before = Checksums(folder);
            TProgram copy(exe_, folder, NextMilestones(), unprivileged);
            refused = copy.WaitFor("held");
            shown = copy.Wrote("shown");
            written = Differences(before, Checksums(folder));
            copy.Kill();
            output = copy.Output();
        };
        const auto before = Checksums(folder);
        TRunTold told;
        if (firstProgram) {
            second();
            firstProgram->Kill();
        } else {
            told = RunOnce(second);
            firstHere.reset();
        }
        const auto after = Checksums(folder);

        QVERIFY2(refused && !shown, qPrintable(output));
        QVERIFY2(written.isEmpty(), qPrintable(written.join(", ")));
        QVERIFY(platform::FileExists(underWay));
        const QStringList changed = Differences(before, after);
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(", ")));
        QVERIFY2(QDir(outside.path()).isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 "something was made outside the folder");
        const std::vector<std::string> all = told.All();
        QVERIFY2(all.empty(), all.empty() ? "" : platform::Utf8FromCp932(all.front()).c_str());
    }
};

QTEST_MAIN(TestSecondCopy)
#include "test_second_copy.moc"
