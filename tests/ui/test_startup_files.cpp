// The files the program reads at start and writes back later, run through
// the whole main window: one that is there but cannot be read is told at
// start and is not written over during the run (every file of the program
// folder is byte for byte as before), one that is a symbolic link is read
// and saved through its link, and a save that fails at exit is told in the
// program's own words with the file and the reason. A define.ini with far
// more list columns than the list takes is told once, and the list shows
// the columns it takes.
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "StartupTestKit.h"
#include "app/DataDefine.h"
#include "support/FileErrors.h"
#include "ui/FrameTvPaper.h"
#include "views/ListViewV.h"
#include "views/PanelTvList.h"

using namespace startuptest;

namespace {

// What stands in the file's place: a folder, a symbolic link whose target
// is missing, a FIFO; any other value is an errno that reading the file
// gives.
enum TFault { kFolderInPlace = 0, kDanglingLink = -1, kFifoInPlace = -2 };

// How the messages name the files that follow the settings.
const char16_t* const kInfoShown = u"RDの情報ファイル temp/tmp_rd_info.ini";
const char16_t* const kGridShown = u"放送局順のファイル temp/tmp_TvProgramColumn.ini";
const char16_t* const kConfigShown = u"設定ファイル config.ini";

// Each file as the messages name it; a message about a file begins so.
const std::pair<const char*, const char16_t*> kShown[] = {
    {"config.ini", kConfigShown},
    {"define.ini", u"機種の定義ファイル define.ini"},
    {"temp/tmp_TvProgramColumn.ini", kGridShown},
    {"temp/tmp_tv.ini", u"番組表のキャッシュ temp/tmp_tv.ini"},
    {"temp/tmp_rd_info.ini", kInfoShown},
};

std::string Shown(const char16_t* shown) { return uitest::S(QString::fromUtf16(shown)); }

bool About(const std::string& text, const std::string& shown) { return text.compare(0, shown.size(), shown) == 0; }

int CountAbout(const std::vector<std::string>& texts, const std::string& shown)
{
    return int(std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return About(t, shown); }));
}

std::string TextAbout(const std::vector<std::string>& texts, const std::string& shown)
{
    for (const std::string& t : texts)
        if (About(t, shown)) return t;
    return std::string();
}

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
        QTest::addColumn<int>("fault");   // a TFault, or an errno for the read
        QTest::addColumn<QString>("reason");   // why, as the start box says it
        const char* files[] = {"config.ini", "define.ini", "temp/tmp_TvProgramColumn.ini", "temp/tmp_tv.ini",
                               "temp/tmp_rd_info.ini"};
        for (const char* file : files) {
            const auto row = [file](const char* what, int fault, const char16_t* reason) {
                QTest::addRow("%s %s", file, what) << file << fault << QString::fromUtf16(reason);
            };
            row("folder", kFolderInPlace, u"同じ名前のフォルダーがあります");
            row("no permission", EACCES, u"アクセスが許可されていません");
            row("read error", EIO, u"ディスクの読み書きでエラーが起きました");
            row("dangling link", kDanglingLink, u"シンボリックリンクのリンク先のファイルがありません");
            row("FIFO", kFifoInPlace, u"名前付きパイプなど、通常のファイルではないものがあります");
        }
    }

    // After a run with the file unreadable, every file of the folder is as
    // it was (what stood in the file's place still stands there), and the
    // start told which file could not be read and why. A FIFO is never
    // opened. Each file is told at most once at each step of the run, and a
    // file kept because the settings file was kept says so.
    void unreadableFileIsToldAndKept()
    {
        QFETCH(QString, file);
        QFETCH(int, fault);
        QFETCH(QString, reason);
        TMainWorld w;
        PrepareFolder(w);
        if (QTest::currentTestFailed()) return;
        const std::string path = w.folder.Path() + file.toStdString();
        const auto before = Checksums(w.folder.Path());

        QTemporaryDir aside;
        const std::string parked = aside.path().toStdString() + "/parked";
        const bool inPlace = fault == kFolderInPlace || fault == kDanglingLink || fault == kFifoInPlace;
        if (inPlace) QCOMPARE(std::rename(path.c_str(), parked.c_str()), 0);
        if (fault == kFolderInPlace) QVERIFY(platform::MakeFolders(path));
        if (fault == kDanglingLink) QCOMPARE(::symlink((aside.path().toStdString() + "/unmounted/x.ini").c_str(), path.c_str()), 0);
        if (fault == kFifoInPlace) QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        if (!inPlace)
            platform::SetReadFaultForTest([path, fault](const std::string& p) { return p == path ? fault : 0; });
        const QByteArray standing = Checksums(w.folder.Path())[file];

        auto fifo = fault == kFifoInPlace ? std::make_unique<TFifoWatch>(path) : nullptr;
        const TRunTold told = RunOnce();
        const int fifoReaders = fifo ? fifo->Readers() : 0;
        fifo.reset();
        platform::SetReadFaultForTest(nullptr);
        const QByteArray stoodAfter = Checksums(w.folder.Path())[file];
        if (fault == kFolderInPlace) QVERIFY(QDir().rmdir(QString::fromStdString(path)));
        if (fault == kDanglingLink || fault == kFifoInPlace) QVERIFY(platform::RemoveFile(path));
        if (inPlace) QCOMPARE(std::rename(parked.c_str(), path.c_str()), 0);

        QCOMPARE(fifoReaders, 0);
        QCOMPARE(stoodAfter, standing);
        QVERIFY(!QFileInfo::exists(aside.path() + "/unmounted"));
        const QStringList changed = Differences(before, Checksums(w.folder.Path()));
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(", ")));
        QCOMPARE(told.start.size(), size_t(1));
        const std::string name = file.section('/', -1).toStdString();
        QVERIFY2(told.start[0].find(name) != std::string::npos &&
                     told.start[0].find("（" + uitest::S(reason) + "）") != std::string::npos,
                 platform::Utf8FromCp932(told.start[0]).c_str());
        // A save that would have replaced it said that the file was kept
        // (define.ini has none in this run).
        const std::vector<std::string> all = told.All();
        const bool keptTold = std::any_of(all.begin(), all.end(), [&](const std::string& t) {
            return t.find(name) != std::string::npos && t.find(KeptText("")) != std::string::npos;
        });
        QCOMPARE(keptTold, file != "define.ini");

        for (const auto& [other, shown16] : kShown) {
            const std::string shown = Shown(shown16);
            for (const auto* step : {&told.ok, &told.exit})
                QVERIFY2(CountAbout(*step, shown) <= 1, other);
            // Only the file that could not be read is told as such.
            if (file != other) QCOMPARE(CountAbout(all, KeptText(shown)), 0);
        }
        if (file == "config.ini") {
            // The option sets at the settings' OK, the grid file at the close.
            const std::string config = Shown(kConfigShown);
            QCOMPARE(TextAbout(told.ok, Shown(kInfoShown)), KeptAlongText(Shown(kInfoShown), config));
            QCOMPARE(TextAbout(told.exit, Shown(kGridShown)), KeptAlongText(Shown(kGridShown), config));
        }
    }

    void linkedFileIsSavedThroughItsLink_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("settings") << "config.ini";
        QTest::newRow("option sets") << "temp/tmp_rd_info.ini";
        QTest::newRow("grid file") << "temp/tmp_TvProgramColumn.ini";
        QTest::newRow("programme cache") << "temp/tmp_tv.ini";
    }

    // A file kept as a symbolic link into a folder of the user's is read
    // through the link, and saved through it: after the run the link is
    // as it was, its target holds what the program writes (an old section
    // that no part of the program writes is gone), with the file's mode,
    // and no other file of either folder changed or was left behind.
    void linkedFileIsSavedThroughItsLink()
    {
        QFETCH(QString, file);
        TMainWorld w;
        PrepareFolder(w);
        if (QTest::currentTestFailed()) return;
        const std::string path = w.folder.Path() + file.toStdString();
        const QByteArray written = Checksums(w.folder.Path())[file];
        struct stat st{};
        QCOMPARE(::stat(path.c_str(), &st), 0);
        const int mode = int(st.st_mode & 0777);

        QTemporaryDir mine;
        const std::string target = mine.path().toStdString() + "/" + file.section('/', -1).toStdString();
        QCOMPARE(std::rename(path.c_str(), target.c_str()), 0);
        apptest::WriteBytes(target, apptest::ReadBytes(target) + "[Stale]\r\nOld=1\r\n");
        QCOMPARE(::symlink(target.c_str(), path.c_str()), 0);
        const auto before = Checksums(w.folder.Path());
        const auto mineBefore = Checksums(mine.path().toStdString());

        const TRunTold told = RunOnce();
        const std::vector<std::string> all = told.All();
        QVERIFY2(all.empty(), all.empty() ? "" : platform::Utf8FromCp932(all.front()).c_str());
        const QStringList changed = Differences(before, Checksums(w.folder.Path()));
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(", ")));
        const auto mineAfter = Checksums(mine.path().toStdString());
        QCOMPARE(mineAfter.size(), size_t(1));
        QVERIFY(mineAfter.begin()->second != mineBefore.begin()->second);
        QCOMPARE(mineAfter.begin()->second, written);
        QCOMPARE(::stat(target.c_str(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), mode);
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
