// The start a user waits for: the real program (the built tivalo executable,
// started as ./run starts it, with TIVALO_HOME naming its program folder) on
// a folder with a warm programme cache, and beside it, in the same run and
// interleaved start by start, a minimal Qt Widgets window
// (baseline_window). Not a Google Benchmark case: each start is a process
// of its own, timed from just before it is spawned; the program reports its
// moments through the milestone file named by TIVALO_MILESTONES (see
// src/platform/Milestones.h). Prints a table of min / median / max:
//
//   shown_ms      exec to the main window shown
//   painted_ms    exec to the first programme painted in the grid (the
//                 baseline: its window's first paint)
//   stored_ms     exec to the whole cache in the store
//   stall_ms      the longest single event the loop handled from the
//                 start of the cache load until it was stored
//   after_paint_stall_ms
//                 the same over the events that began after the first
//                 programme was painted (the window's first layout and
//                 paint left out)
//   stall_cpu_ms, after_paint_stall_cpu_ms
//                 the same two in the thread's CPU time: what a loaded
//                 machine does not stretch
//   peak_MB       the process's peak RSS (VmHWM) once settled
//   settled_MB    its RSS a settling time after the last milestone
//   peak_ratio, settled_ratio
//                 each RSS over (cache file size + the baseline's median
//                 settled RSS)
//
// The folders: the shipped define.ini, 50 SkyPerfecTV! stations in
// config.ini, a sites.ini whose three sites are a loopback port bound here
// and never listened on (every connection is refused at once), and
// temp/tmp_tv.ini written with the program's own save code: n programmes,
// half an hour each across the 50 stations, the first at the current hour,
// which is where the grid opens. The window is offscreen
// (QT_QPA_PLATFORM=offscreen) unless --xcb is given, which leaves the
// platform and DISPLAY to the caller (a private Xvfb, say).
//
//   bench_realstart [--runs N] [--sizes 20000,80000] [--settle-ms 1000] [--xcb] [--keep]
//
// --keep leaves the folders in /tmp (their path is printed) to start the
// program on by hand, under perf for instance.
#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppTestKit.h"
#include "app/DM.h"
#include "app/DataConfig.h"
#include "platform/Files.h"
#include "support/DateTimeCtrl.h"
#include "support/StringListKey.h"
#include "tv/FetchTestKit.h"

extern char** environ;

namespace {

constexpr int kStations = 50;
constexpr int kTimeoutMs = 600000;   // one start, at most

long long NowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void SleepMs(int ms)
{
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

// A loopback port bound and never listened on: a connection to it is
// refused at once. Kept bound for the whole run so that nothing else takes it.
int ClosedPort(int& fd)
{
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return -1;
    return ntohs(a.sin_port);
}

// A program folder for n programmes (0: the baseline's, empty).
struct TFolder {
    std::string path;
    long long cacheBytes = 0;
};

TFolder MakeFolder(const std::string& root, int programmes, int port)
{
    TFolder f;
    f.path = root + "/n" + std::to_string(programmes) + "/";
    mkdir(f.path.c_str(), 0700);
    if (programmes == 0) return f;
    platform::SetProgramFolderForTest(f.path);
    apptest::InstallDefine(f.path);
    apptest::WriteBytes(f.path + "sites.ini", "[Sites]\r\nOnTvJapan=127.0.0.1:" + std::to_string(port) +
                                                  "\r\nSkyPerfecTV=127.0.0.1:" + std::to_string(port) +
                                                  "\r\nSkyPerfecTV110=127.0.0.1:" + std::to_string(port) + "\r\n");
    TDataConfig config;
    for (int s = 0; s < kStations; ++s)
        fetchtest::AddCsStation(config.Channel, "CS" + std::to_string(s), 100 + s, 1);
    config.Save();
    TDateTimeCtrl first;
    first.SetNow();
    first.Minute = 0;
    first.Second = 0;
    TStringListKey key;
    key.SetSection("Data", apptest::CacheData(programmes, first, kStations));
    key.SaveToFile(TDM::TvTempFileName());
    f.cacheBytes = static_cast<long long>(apptest::ReadBytes(TDM::TvTempFileName()).size());
    platform::SetProgramFolderForTest(std::string());
    return f;
}

struct TRun {
    bool ok = false;
    std::map<std::string, long long> marks;   // milestone -> value
    double peakMb = 0, settledMb = 0;
};

std::map<std::string, long long> ReadMarks(const std::string& file)
{
    std::map<std::string, long long> m;
    std::ifstream in(file);
    std::string name;
    long long v = 0;
    while (in >> name >> v) m.emplace(name, v);
    return m;
}

// VmRSS and VmHWM of a process, in kB.
void ReadRss(pid_t pid, long long& rssKb, long long& hwmKb)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        long long v = 0;
        if (std::sscanf(line.c_str(), "VmRSS: %lld kB", &v) == 1) rssKb = v;
        if (std::sscanf(line.c_str(), "VmHWM: %lld kB", &v) == 1) hwmKb = v;
    }
}

// One start of exe on the folder; waits for the milestone `last`, then
// settleMs more, reads the memory figures and kills the process (a kill, so
// that it writes nothing back into the folder).
TRun Start(const std::string& exe, const TFolder& folder, const char* last, int settleMs, bool xcb)
{
    TRun r;
    const std::string marks = folder.path + "milestones.txt";
    unlink(marks.c_str());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string s = *e;
        if (s.rfind("TIVALO_HOME=", 0) == 0 || s.rfind("TIVALO_MILESTONES=", 0) == 0 ||
            (!xcb && s.rfind("QT_QPA_PLATFORM=", 0) == 0))
            continue;
        env.push_back(s);
    }
    env.push_back("TIVALO_HOME=" + folder.path);
    env.push_back("TIVALO_MILESTONES=" + marks);
    if (!xcb) env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string arg0 = exe;
    char* argv[] = {arg0.data(), nullptr};

    const long long t0 = NowNs();
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return r;
    long long rss = 0, hwm = 0;
    bool exited = false;
    long long lastAt = 0;
    while (NowNs() - t0 < kTimeoutMs * 1000000LL) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            break;
        }
        ReadRss(pid, rss, hwm);
        r.marks = ReadMarks(marks);
        if (r.marks.count(last)) {
            if (!lastAt) lastAt = NowNs();
            if (NowNs() - lastAt >= settleMs * 1000000LL) break;
        }
        SleepMs(2);
    }
    if (!exited) {
        ReadRss(pid, rss, hwm);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    r.marks = ReadMarks(marks);
    for (auto& [name, v] : r.marks)
        if (name.find("stall") == std::string::npos) v -= t0;
    r.ok = !exited && lastAt != 0;
    r.settledMb = double(rss) / 1024;
    r.peakMb = double(hwm) / 1024;
    return r;
}

struct TStats {
    std::vector<double> v;
    void Add(double x) { v.push_back(x); }
    std::string Cell(int prec) const
    {
        if (v.empty()) return "-";
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        const double med = s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
        char buf[96];
        std::snprintf(buf, sizeof buf, "%.*f / %.*f / %.*f", prec, s.front(), prec, med, prec, s.back());
        return buf;
    }
    double Median() const
    {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s.empty() ? 0 : s[s.size() / 2];
    }
};

}  // namespace

int main(int argc, char** argv)
{
    int runs = 5, settleMs = 1000;
    bool xcb = false, keep = false;
    std::vector<int> sizes = {20000, 80000};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--settle-ms" && i + 1 < argc) settleMs = std::max(0, std::atoi(argv[++i]));
        else if (a == "--xcb") xcb = true;
        else if (a == "--keep") keep = true;
        else if (a == "--sizes" && i + 1 < argc) {
            sizes.clear();
            std::stringstream in(argv[++i]);
            std::string n;
            while (std::getline(in, n, ','))
                if (std::atoi(n.c_str()) > 0) sizes.push_back(std::atoi(n.c_str()));
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--sizes 20000,80000] [--settle-ms MS] [--xcb] [--keep]\n", argv[0]);
            return 2;
        }
    }
    QCoreApplication app(argc, argv);
    char rootTemplate[] = "/tmp/bench_realstart.XXXXXX";
    if (!mkdtemp(rootTemplate)) return 1;
    const std::string root = rootTemplate;
    int portFd = -1;
    const int port = ClosedPort(portFd);
    if (port <= 0) return 1;

    std::vector<TFolder> folders;
    folders.push_back(MakeFolder(root, 0, port));
    for (int n : sizes) folders.push_back(MakeFolder(root, n, port));

    // Rows: 0 the baseline, then one per size.
    struct TRow {
        TStats shown, painted, stored, stall, settledStall, stallCpu, settledStallCpu, peak, settled;
        int failed = 0;
    };
    std::vector<TRow> rows(folders.size());
    for (int run = 0; run < runs; ++run) {
        for (size_t k = 0; k < folders.size(); ++k) {
            const bool baseline = k == 0;
            const TRun r = Start(baseline ? TIVALO_BASELINE_EXE : TIVALO_EXE, folders[k],
                                 baseline ? "painted" : "stored", settleMs, xcb);
            TRow& row = rows[k];
            if (!r.ok) {
                ++row.failed;
                continue;
            }
            auto ms = [&](const char* name, TStats& s) {
                auto it = r.marks.find(name);
                if (it != r.marks.end()) s.Add(double(it->second) / 1e6);
            };
            ms("shown", row.shown);
            ms("painted", row.painted);
            ms("stored", row.stored);
            ms("stall", row.stall);
            ms("settled_stall", row.settledStall);
            ms("stall_cpu", row.stallCpu);
            ms("settled_stall_cpu", row.settledStallCpu);
            row.peak.Add(r.peakMb);
            row.settled.Add(r.settledMb);
        }
    }

    // One line per figure, one column per start kind.
    const double baseRss = rows[0].settled.Median();
    std::vector<std::string> names;
    std::vector<TStats> peakRatio(folders.size()), settledRatio(folders.size());
    for (size_t k = 0; k < folders.size(); ++k) {
        names.push_back(k == 0 ? "baseline window" : "tivalo " + std::to_string(sizes[k - 1]));
        const double fileMb = double(folders[k].cacheBytes) / (1 << 20);
        if (k == 0 || baseRss <= 0) continue;
        for (double p : rows[k].peak.v) peakRatio[k].Add(p / (fileMb + baseRss));
        for (double v : rows[k].settled.v) settledRatio[k].Add(v / (fileMb + baseRss));
    }
    std::printf("bench_realstart: %d starts of each, interleaved; %s; settle %d ms; min / median / max\n", runs,
                xcb ? "platform from the environment" : "offscreen", settleMs);
    auto line = [&](const char* figure, auto cell) {
        std::printf("%-26s", figure);
        for (size_t k = 0; k < folders.size(); ++k) std::printf(" %-26s", cell(k).c_str());
        std::printf("\n");
    };
    line("", [&](size_t k) { return names[k]; });
    line("shown_ms", [&](size_t k) { return rows[k].shown.Cell(1); });
    line("painted_ms", [&](size_t k) { return rows[k].painted.Cell(1); });
    line("stored_ms", [&](size_t k) { return rows[k].stored.Cell(1); });
    line("stall_ms", [&](size_t k) { return rows[k].stall.Cell(1); });
    line("after_paint_stall_ms", [&](size_t k) { return rows[k].settledStall.Cell(1); });
    line("stall_cpu_ms", [&](size_t k) { return rows[k].stallCpu.Cell(1); });
    line("after_paint_stall_cpu_ms", [&](size_t k) { return rows[k].settledStallCpu.Cell(1); });
    line("peak_MB", [&](size_t k) { return rows[k].peak.Cell(1); });
    line("settled_MB", [&](size_t k) { return rows[k].settled.Cell(1); });
    line("cache_file_MB", [&](size_t k) {
        char b[32];
        std::snprintf(b, sizeof b, "%.1f", double(folders[k].cacheBytes) / (1 << 20));
        return std::string(b);
    });
    line("peak_ratio", [&](size_t k) { return peakRatio[k].Cell(2); });
    line("settled_ratio", [&](size_t k) { return settledRatio[k].Cell(2); });
    line("failed_starts", [&](size_t k) { return std::to_string(rows[k].failed); });
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3) std::printf("load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    close(portFd);
    if (keep) {
        std::printf("folders kept in %s\n", root.c_str());
        return 0;
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}
