// The files the program reads at start and writes back later, run through
// the whole main window: one that is there but cannot be read is told at
// start and is not written over during the run (every file of the program
// folder is byte for byte as before), and a save that fails at exit is told
// in the program's own words with the file and the reason. A define.ini
// with far more list columns than the list takes is told once, and the
// list shows the columns it takes.
#include <QCryptographicHash>
#include <QDirIterator>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <map>

#include "MainTestKit.h"
#include "app/DataDefine.h"
#include "platform/Barrier.h"
#include "platform/Files.h"
#include "support/FileErrors.h"
#include "ui/FormConfig.h"
#include "ui/FrameTvPaper.h"
#include "views/ListViewV.h"
#include "views/PanelTvList.h"
#include "views/PanelTvProgramColumnConfig.h"

using namespace maintest;

namespace {

// Every file under folder (relative name → SHA-1 of its bytes).
std::map<QString, QByteArray> Checksums(const std::string& folder)
{
    std::map<QString, QByteArray> sums;
    const QString root = QString::fromStdString(folder);
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            sums[QDir(root).relativeFilePath(path)] = "unreadable";
            continue;
        }
        sums[QDir(root).relativeFilePath(path)] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
    }
    return sums;
}

QStringList Differences(const std::map<QString, QByteArray>& before, const std::map<QString, QByteArray>& after)
{
    QStringList out;
    for (const auto& [name, sum] : before) {
        const auto it = after.find(name);
        if (it == after.end()) out << name + " gone";
        else if (it->second != sum) out << name + " changed";
    }
    for (const auto& [name, sum] : after)
        if (!before.count(name)) out << name + " new";
    return out;
}

// A folder with two recorders, two stations and a cache, after one run of
// the program with the option lists read and the settings confirmed, so
// that every file stands as the program writes it.
void PrepareFolder(TMainWorld& w)
{
    w.WriteConfig(2);
    TMainWorld::WriteCache({TMainWorld::Programme("朝の番組", kNhk, 1, 60), TMainWorld::Programme("昼の番組", kEtv, 2, 30)});
    auto form = std::make_unique<TFormMain>();
    form->show();
    QVERIFY(uitest::WaitFor([] { return AllIdle() && !DM->TvSchedule->Loading(); }));
    ReadInfos();
    TModalScript<TFormConfig> ok([](TFormConfig* d) { d->BtnOk->click(); });
    form->MenuFileConfigTvCh->trigger();
    QVERIFY(uitest::WaitFor([] { return AllIdle(); }));
    form.reset();
    QVERIFY(platform::FileExists(TDataRd::InfoFileName()));
    QVERIFY(platform::FileExists(TPanelTvProgramColumnConfig::GetFileName()));
    QVERIFY(platform::FileExists(TDM::TvTempFileName()));
}

// The run a user makes: start, wait for the recorders, confirm the settings
// dialog unchanged, close. Gives every box's text and every report, in
// order; start gets the boxes shown before the settings dialog.
std::vector<std::string> RunOnce(std::vector<std::string>& start)
{
    uitest::TMessageLog boxes;
    std::vector<std::string> reports;
    platform::SetExceptionReporter([&reports](const std::string& m) { reports.push_back(m); });
    {
        auto form = std::make_unique<TFormMain>();
        form->show();
        uitest::WaitFor([&] { return !boxes.texts.empty(); }, 1000);
        [&] { QVERIFY(uitest::WaitFor([] { return AllIdle() && !DM->TvSchedule->Loading(); })); }();
        start = boxes.texts;
        TModalScript<TFormConfig> ok([](TFormConfig* d) { d->BtnOk->click(); });
        form->MenuFileConfigTvCh->trigger();
        [&] { QVERIFY(uitest::WaitFor([] { return AllIdle(); })); }();
        form.reset();
    }
    platform::ProcessPendingEvents();
    platform::SetExceptionReporter(nullptr);
    std::vector<std::string> all = boxes.texts;
    all.insert(all.end(), reports.begin(), reports.end());
    return all;
}

enum TFault { kFolderInPlace = 0 };

}  // namespace

class TestStartupFiles : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        platform::SetReadFaultForTest(nullptr);
        DM = nullptr;
    }

    void unreadableFileIsToldAndKept_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("fault");   // an errno for the read, or kFolderInPlace
        const char* files[] = {"config.ini", "define.ini", "temp/tmp_TvProgramColumn.ini", "temp/tmp_tv.ini",
                               "temp/tmp_rd_info.ini"};
        for (const char* file : files) {
            QTest::addRow("%s folder", file) << file << int(kFolderInPlace);
            QTest::addRow("%s no permission", file) << file << EACCES;
            QTest::addRow("%s read error", file) << file << EIO;
        }
    }

    // After a run with the file unreadable, every file of the folder is as
    // it was, and the start told which file could not be read and why.
    void unreadableFileIsToldAndKept()
    {
        QFETCH(QString, file);
        QFETCH(int, fault);
        TMainWorld w;
        PrepareFolder(w);
        if (QTest::currentTestFailed()) return;
        const std::string path = w.folder.Path() + file.toStdString();
        const auto before = Checksums(w.folder.Path());

        QTemporaryDir aside;
        const std::string parked = aside.path().toStdString() + "/parked";
        if (fault == kFolderInPlace) {
            QCOMPARE(std::rename(path.c_str(), parked.c_str()), 0);
            QVERIFY(platform::MakeFolders(path));
        } else {
            platform::SetReadFaultForTest([path, fault](const std::string& p) { return p == path ? fault : 0; });
        }

        std::vector<std::string> start;
        const std::vector<std::string> told = RunOnce(start);
        platform::SetReadFaultForTest(nullptr);
        if (fault == kFolderInPlace) {
            QVERIFY(QDir().rmdir(QString::fromStdString(path)));
            QCOMPARE(std::rename(parked.c_str(), path.c_str()), 0);
        }

        const QStringList changed = Differences(before, Checksums(w.folder.Path()));
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(", ")));
        QCOMPARE(start.size(), size_t(1));
        const std::string name = file.section('/', -1).toStdString();
        const std::string reason = FileErrorReason(fault == kFolderInPlace ? EISDIR : fault);
        QVERIFY2(start[0].find(name) != std::string::npos && start[0].find(reason) != std::string::npos,
                 platform::Utf8FromCp932(start[0]).c_str());
        // A save that would have replaced it said that the file was kept
        // (define.ini has none in this run).
        const bool keptTold = std::any_of(told.begin(), told.end(), [&](const std::string& t) {
            return t.find(name) != std::string::npos && t.find(KeptText("")) != std::string::npos;
        });
        QCOMPARE(keptTold, file != "define.ini");
    }

    void exitSaveFailureIsTold_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("shown");
        QTest::addRow("programme cache") << "temp/tmp_tv.ini" << QString::fromUtf16(u"番組表のキャッシュ temp/tmp_tv.ini");
        QTest::addRow("option sets") << "temp/tmp_rd_info.ini"
                                     << QString::fromUtf16(u"RDの情報ファイル temp/tmp_rd_info.ini");
        QTest::addRow("grid file") << "temp/tmp_TvProgramColumn.ini"
                                   << QString::fromUtf16(u"放送局順のファイル temp/tmp_TvProgramColumn.ini");
    }

    // A save at exit that fails is told in Japanese with the file and the
    // reason; the other saves still happen.
    void exitSaveFailureIsTold()
    {
        QFETCH(QString, file);
        QFETCH(QString, shown);
        TMainWorld w;
        PrepareFolder(w);
        if (QTest::currentTestFailed()) return;
        const std::string path = w.folder.Path() + file.toStdString();
        std::vector<std::string> reports;
        platform::SetExceptionReporter([&reports](const std::string& m) { reports.push_back(m); });
        {
            auto form = std::make_unique<TFormMain>();
            form->show();
            QVERIFY(uitest::WaitFor([] { return AllIdle() && !DM->TvSchedule->Loading(); }));
            // The disk changes under the running program.
            QVERIFY(platform::RemoveFile(path));
            QVERIFY(platform::MakeFolders(path));
            form.reset();
        }
        platform::SetExceptionReporter(nullptr);
        QCOMPARE(reports.size(), size_t(1));
        QCOMPARE(QString::fromStdString(platform::Utf8FromCp932(reports[0])),
                 QString::fromStdString(platform::Utf8FromCp932(SaveFailedText(uitest::S(shown), EISDIR))));
    }

    // A define.ini whose [TvColumn] holds 100,000 lines: the start box says
    // how many and how many the list uses, the list tab shows with that
    // many header panels, the window closes, and define.ini is as it was.
    void defineWithThousandsOfColumns()
    {
        constexpr int kLines = 100000;
        TMainWorld w;
        w.WriteConfig(0);
        TMainWorld::WriteCache({TMainWorld::Programme("朝の番組", kNhk, 1, 60), TMainWorld::Programme("昼の番組", kEtv, 2, 30)});
        const std::string path = w.folder.Path() + "define.ini";
        std::string define = apptest::ReadBytes(path);
        for (int k = 11; k < kLines; ++k) define += "ゴミ" + std::to_string(k) + ",列" + std::to_string(k) + ",7,40\r\n";
        apptest::WriteBytes(path, define);

        uitest::TMessageLog boxes;
        {
            auto form = std::make_unique<TFormMain>();
            form->show();
            TFrameTvPaper& paper = *form->Main->TvPaper;
            const TListViewV& view = *paper.List->ListView;
            // Counted before the tab shows them: a hundred thousand panels
            // would take minutes to show and to free.
            QCOMPARE(view.Header()->PanelCount(), TDataTvColumn::kMaxColumns);
            QVERIFY(uitest::WaitFor([&] { return !boxes.texts.empty() && !DM->TvSchedule->Loading(); }));
            QCOMPARE(boxes.texts.size(), size_t(1));
            for (const char* part : {"define.ini", "[TvColumn]", " 100000 ", " 256 "})
                QVERIFY2(boxes.texts[0].find(part) != std::string::npos, part);

            paper.PCtrlTv->setCurrentIndex(1);
            QVERIFY(uitest::WaitFor([&] { return view.Header()->isVisible(); }));
            QCOMPARE(view.Header()->PanelCount(), TDataTvColumn::kMaxColumns);
            QCOMPARE(view.Items.Count(), 2);
            uitest::SavePng(form.get(), "list_tab_100000_columns");
            form.reset();
        }
        QCOMPARE(boxes.texts.size(), size_t(1));
        QVERIFY(apptest::ReadBytes(path) == define);   // not QCOMPARE: 2 MB
    }
};

QTEST_MAIN(TestStartupFiles)
#include "test_startup_files.moc"
