// The main window on a define.ini whose [TvColumn] holds n lines (the
// shipped 11 columns, then junk records), with 50 stations and 2,000 cached
// programmes, offscreen (800x800). Each iteration opens a window of its own
// (not timed) and waits for the cache to be in the store:
//   BM_ListTabShown/n   choosing the list tab (一覧形式) until the loop has
//                       handled what that posted, its paint included;
//   BM_WindowClosed/n   closing and freeing the window with the list tab
//                       shown, the saves at exit included.
// header_panels is the list header's panel count once the tab was shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/AppTestKit.h"
#include "app/DM.h"
#include "app/DataConfig.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "support/DateTimeCtrl.h"
#include "support/StringListKey.h"
#include "tv/DataTvSchedule.h"
#include "tv/FetchTestKit.h"
#include "ui/FormMain.h"
#include "ui/FrameTvPaper.h"
#include "ui/MessageDialog.h"
#include "views/ListViewV.h"
#include "views/PanelTvList.h"

namespace {

constexpr int kStations = 50;
constexpr int kProgrammes = 2000;
constexpr int kShippedColumns = 11;

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

// A loopback port bound and never listened on: every fetch is refused at
// once. Bound for the whole run.
int ClosedPort()
{
    static int fd = -1;
    static int port = -1;
    if (fd >= 0) return port;
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        std::abort();
    port = ntohs(a.sin_port);
    return port;
}

// The program folder: define.ini with `lines` lines under [TvColumn], the
// stations, the sites on the closed port and the programme cache.
class TFolder {
public:
    explicit TFolder(int lines)
    {
        path_ = dir_.path().toStdString() + "/";
        platform::SetProgramFolderForTest(path_);
        apptest::InstallDefine(path_);
        std::string define = apptest::ReadBytes(path_ + "define.ini");
        for (int k = kShippedColumns; k < lines; ++k)
            define += "ゴミ" + std::to_string(k) + ",列" + std::to_string(k) + ",7,40\r\n";
        apptest::WriteBytes(path_ + "define.ini", define);
        const std::string site = "127.0.0.1:" + std::to_string(ClosedPort()) + "\r\n";
        apptest::WriteBytes(path_ + "sites.ini",
                            "[Sites]\r\nOnTvJapan=" + site + "SkyPerfecTV=" + site + "SkyPerfecTV110=" + site);
        TDataConfig config;
        for (int s = 0; s < kStations; ++s)
            fetchtest::AddCsStation(config.Channel, "CS" + std::to_string(s), 100 + s, 1);
        config.Save();
        TDateTimeCtrl first;
        first.SetNow();
        first.Minute = 0;
        first.Second = 0;
        TStringListKey key;
        key.SetSection("Data", apptest::CacheData(kProgrammes, first, kStations));
        key.SaveToFile(TDM::TvTempFileName());
        cache_ = apptest::ReadBytes(TDM::TvTempFileName());
    }
    ~TFolder() { platform::SetProgramFolderForTest(std::string()); }

    // The cache as written, put back before each start (an exit rewrites
    // it; the next window reads the same programmes).
    void Reset() const { apptest::WriteBytes(TDM::TvTempFileName(), cache_); }

private:
    QTemporaryDir dir_;
    std::string path_;
    std::string cache_;
};

// A window shown and settled: the cache in the store, the start box
// answered.
std::unique_ptr<TFormMain> OpenWindow(const TFolder& folder)
{
    folder.Reset();
    auto form = std::make_unique<TFormMain>();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) std::abort();
    if (!platform::ProcessEventsUntil([] { return !DM->TvSchedule->Loading(); }, 600000)) std::abort();
    QApplication::processEvents();
    return form;
}

int HeaderPanels(const TFormMain& form) { return form.Main->TvPaper->List->ListView->Header()->PanelCount(); }

void ShowListTab(TFormMain& form)
{
    form.Main->TvPaper->PCtrlTv->setCurrentIndex(1);
    QApplication::processEvents();
}

void CloseWindow(std::unique_ptr<TFormMain>& form)
{
    form->close();
    form.reset();
    QApplication::processEvents();
}

void BM_ListTabShown(benchmark::State& state)
{
    TFolder folder(static_cast<int>(state.range(0)));
    int panels = 0;
    for (auto _ : state) {
        auto form = OpenWindow(folder);
        const TClock::time_point start = TClock::now();
        ShowListTab(*form);
        state.SetIterationTime(MsSince(start) / 1000);
        panels = HeaderPanels(*form);
        CloseWindow(form);
    }
    state.counters["header_panels"] = panels;
}
BENCHMARK(BM_ListTabShown)->Arg(kShippedColumns)->Arg(100000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_WindowClosed(benchmark::State& state)
{
    TFolder folder(static_cast<int>(state.range(0)));
    int panels = 0;
    for (auto _ : state) {
        auto form = OpenWindow(folder);
        ShowListTab(*form);
        panels = HeaderPanels(*form);
        const TClock::time_point start = TClock::now();
        CloseWindow(form);
        state.SetIterationTime(MsSince(start) / 1000);
    }
    state.counters["header_panels"] = panels;
}
BENCHMARK(BM_WindowClosed)->Arg(kShippedColumns)->Arg(100000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The start box (define.ini's columns) is answered at once.
    SetMessageDialogFunc([](const TMessageDialogRequest&) { return QMessageBox::Ok; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetMessageDialogFunc(nullptr);
    return 0;
}
