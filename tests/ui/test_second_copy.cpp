// One running copy per program folder, with the built program itself: a
// second copy started on a folder that a first copy holds is refused
// before it writes anything, whatever stands at the lock file's name, also
// when the program folder is read-only but its temp/ is writable, and when
// the folder may be written but not listed, so that the folder itself
// cannot be locked. The first copy goes on to the end of a whole run
// (start, settings confirmed, close); its save under way is left alone,
// and nothing is made outside the folder. And the built program shows
// Qt's own texts in Japanese, whatever the locale.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>

#include "StartupTestKit.h"
#include "app/DM.h"
#include "app/DataConfig.h"
#include "app/DataDefine.h"
#include "app/ProgramStart.h"
#include "platform/Cp932.h"
#include "recorder/DataRd.h"
#include "ui/FrameRdRecList.h"
#include "ui/FrameWebCM.h"
#include "ui/MessageDialog.h"
#include "ui/QtTranslations.h"

using namespace startuptest;

namespace {

// Root passes every permission: copies that must meet them run as nobody.
constexpr uid_t kNobody = 65534;

// A copy of the built program, started on a folder with its milestones
// written to a file of its own (see platform/Milestones.h), offscreen.
class TProgram {
public:
    TProgram(const QString& exe, const std::string& folder, const QString& milestones, bool unprivileged,
             const QStringList& variables = {})
        : milestones_(milestones)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& v : variables) env.insert(v.section('=', 0, 0), v.section('=', 1));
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

// The real box of text, as a picture under $TIVALO_PNG_DIR when that
// variable names a folder, for a look; nothing otherwise.
void KeepPicture(const std::string& text, const char* name)
{
    const QByteArray dir = qgetenv("TIVALO_PNG_DIR");
    if (dir.isEmpty()) return;
    const TMessageDialogFunc recorder = SetMessageDialogFunc(nullptr);
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        box->grab().save(QString::fromLocal8Bit(dir) + "/" + name);
        box->accept();
    });
    poll.start();
    ShowMessageDialog(nullptr, TMsgDlgType::Warning, text);
    SetMessageDialogFunc(recorder);
}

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
        QTest::addColumn<QString>("access");      // what they may do in the program folder (temp/ is writable)
        QTest::newRow("two programs") << "nothing" << true << false << "all";
        QTest::newRow("two programs on a read-only folder") << "nothing" << true << true << "read";
        QTest::newRow("two programs on a folder they may not list") << "nothing" << true << true << "no list";
        QTest::newRow("a lock file nobody may open") << "mode 000" << false << true << "all";
        QTest::newRow("a dangling link out of the folder") << "dangling" << false << false << "all";
    }

    void secondCopyIsRefused()
    {
        QFETCH(QString, thing);
        QFETCH(bool, firstIsProgram);
        QFETCH(bool, unprivileged);
        QFETCH(QString, access);
        TMainWorld w;
        // The first program runs without settings, so that it asks nothing
        // of the network; the first copy of this process makes a whole run.
        if (!firstIsProgram) PrepareFolder(w);
        if (QTest::currentTestFailed()) return;
        const std::string folder = w.folder.Path();
        QTemporaryDir outside;
        const std::string lock = folder + platform::TFolderLock::kLockFileName;
        if (thing == "mode 000") {
            apptest::WriteBytes(lock, "");
            QCOMPARE(::chmod(lock.c_str(), 0), 0);
        }
        if (thing == "dangling") QCOMPARE(::symlink((outside.path().toStdString() + "/made").c_str(), lock.c_str()), 0);
        // Everyone may write in the folder's temp/. The folder itself is
        // writable to the unprivileged programs, or read-only to them, or
        // theirs to enter and write but not to list (0311), so that it
        // cannot be opened to lock it; root passes either way.
        QVERIFY(platform::MakeFolders(folder + "temp"));
        if (access == "no list") QCOMPARE(::chown(folder.c_str(), kNobody, kNobody), 0);
        QCOMPARE(::chmod(folder.c_str(), access == "no list" ? 0311 : unprivileged && access == "all" ? 0777 : 0755), 0);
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
        QCOMPARE(::chmod(folder.c_str(), 0755), 0);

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

    // The program installs Qt's Japanese texts itself, in any locale: its
    // own "qt_ja" milestone says that a text field's menu comes out in
    // Japanese in the running program.
    void qtTextsAreJapaneseInTheProgram()
    {
        QVERIFY2(QFileInfo::exists(ui::QtTranslationsFolder() + "/qtbase_ja.qm"), "Qt's Japanese texts are not installed");
        QTemporaryDir folder;
        TProgram program(exe_, folder.path().toStdString() + "/", NextMilestones(), false,
                         {"LANG=C", "LC_ALL=C", "LANGUAGE="});
        QVERIFY2(program.WaitFor("shown"), qPrintable(program.Output()));
        QVERIFY(program.Wrote("qt_ja"));
    }

    // Where no hold can be had at all, the window starts and its start box
    // says so, once, in Japanese, beside what else the start found (here a
    // settings file that cannot be read).
    void aStartWithNoHoldSaysSoOnce()
    {
        TMainWorld w;
        const std::string folder = w.folder.Path();
        QVERIFY(platform::MakeFolders(folder + "config.ini"));   // a folder in the file's place
        platform::SetLockFaultForTest([](int, int) { return ENOLCK; });
        const TProgramStart start;
        platform::SetLockFaultForTest(nullptr);
        QVERIFY(start.Unheld() && !start.Held());
        uitest::TMessageLog boxes;
        {
            TFormMain form(nullptr, start.Notes());
            form.show();
            QVERIFY(uitest::WaitFor([&] { return !boxes.texts.empty(); }));
            platform::ProcessPendingEvents();
        }
        platform::ProcessPendingEvents();
        QCOMPARE(boxes.texts.size(), std::size_t(1));
        const std::string& box = boxes.texts[0];
        const std::string said = "このプログラムフォルダー（" + platform::Cp932FromUtf8(folder) +
                                 "）では、Tivalo が二つ同時に起動するのを防げません。"
                                 "フォルダーにもロックファイル tivalo.lock にもロックをかけられませんでした"
                                 "（このファイルシステムではファイルのロックが使えません）。";
        QVERIFY2(box.rfind(said, 0) == 0, platform::Utf8FromCp932(box).c_str());
        QVERIFY(box.find("保存の一時ファイルは消さずに残しました。") != std::string::npos);
        QVERIFY(box.find("config.ini") != std::string::npos);
        QCOMPARE(boxes.types[0], TMsgDlgType::Warning);
        KeepPicture(box, "nohold_start_box.png");
    }

    // The start clears the killed saves' temporary files beside the
    // targets of the program's linked files: every file that a save
    // replaces is among those it looks at.
    void theStartKnowsEveryFileTheProgramSaves()
    {
        TMainWorld w;
        const std::string folder = w.folder.Path();
        const std::vector<std::string>& known = TProgramStart::SavedFiles();
        for (const std::string& path :
             {TDataConfig::GetFileName(), TDataDefine::GetFileName(), TFormMain::RdRecIniFileName(),
              TFormMain::TestIniFileName(), TFrameWebCM::FileName(), TDM::TvTempFileName(), TDataRd::InfoFileName(),
              TPanelTvProgramColumnConfig::GetFileName(), TFrameRdRecList::RecSaveFileName()}) {
            QVERIFY2(path.rfind(folder, 0) == 0, path.c_str());
            const std::string name = path.substr(folder.size());
            QVERIFY2(std::find(known.begin(), known.end(), name) != known.end(), name.c_str());
        }
    }
};

QTEST_MAIN(TestSecondCopy)
#include "test_second_copy.moc"
