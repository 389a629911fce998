// Downloading a 10 MB body from lighttpd on loopback: our HTTP client
// against curl in the same run, download by download. Reports the time per
// download of ours, of a whole curl process and of curl's own transfer
// time, ours against each, and the heap our client holds at its peak for
// the body.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "helpers/Lighttpd.h"
#include "net/WinSockHttpVClient.h"
#include "platform/Dispatch.h"

// --- heap accounting -------------------------------------------------------------

namespace {
std::atomic<long long> g_liveBytes{0};
std::atomic<long long> g_peakBytes{0};

void Account(long long delta)
{
    const long long now = g_liveBytes += delta;
    long long peak = g_peakBytes.load();
    while (now > peak && !g_peakBytes.compare_exchange_weak(peak, now)) {
    }
}
}  // namespace

void* operator new(std::size_t n)
{
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    Account(static_cast<long long>(malloc_usable_size(p)));
    return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept
{
    if (!p) return;
    Account(-static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

constexpr std::size_t kBodySize = 10 * 1024 * 1024;

helpers::TLighttpd* g_server = nullptr;
double g_oursSeconds = 0, g_curlSeconds = 0, g_curlOwnSeconds = 0;

std::string Url()
{
    return "http://127.0.0.1:" + std::to_string(g_server->Port()) + "/big.bin";
}

// One download with our client, timed from Get to the body handed over.
double OursOnce(TWinSockHttpVClient& client, long long& peak, bool& ok)
{
    std::size_t got = 0;
    bool done = false;
    client.OnReceive = [&](TWinSockHttpVClient&, const std::string& body) {
        got = body.size();
        done = true;
    };
    client.OnError = [&](TWinSockHttpVClient&, int) { done = true; };
    const long long before = g_liveBytes.load();
    g_peakBytes = before;
    const auto t0 = std::chrono::steady_clock::now();
    client.Get();
    platform::ProcessEventsUntil([&] { return done; }, 60000);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    peak = std::max(peak, g_peakBytes.load() - before);
    ok = got == kBodySize;
    return s;
}

// One curl process: its whole life (start to exit) and the transfer time it
// reports itself (%{time_total}: from its own start of the request to the
// last byte, without its process start-up and exit).
bool CurlOnce(const QString& curl, double& process, double& transfer)
{
    QProcess p;
    const auto t0 = std::chrono::steady_clock::now();
    p.start(curl, {"-s", "--http1.0", "-o", "/dev/null", "-w", "%{size_download} %{time_total}",
                   QString::fromStdString(Url())});
    p.waitForFinished(60000);
    process = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const QList<QByteArray> out = p.readAllStandardOutput().split(' ');
    if (out.size() != 2 || out[0].toULongLong() != kBodySize) return false;
    transfer = out[1].toDouble();
    return true;
}

// Our client and curl, interleaved download by download (which goes first
// alternates), so that both see the same machine. The iteration time is
// ours; the counters give curl's whole process and its own transfer time
// beside it, and the ratio against each.
void BM_OursAgainstCurl(benchmark::State& state)
{
    const QString curl = QStandardPaths::findExecutable("curl");
    if (curl.isEmpty()) {
        state.SkipWithError("curl is not installed");
        return;
    }
    TWinSockHttpVClient client;
    client.Host = "127.0.0.1";
    client.Port = g_server->Port();
    client.Path = "/big.bin";
    long long peak = 0;
    double ours = 0, process = 0, transfer = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        double o = 0, p = 0, t = 0;
        bool ok = true, curlOk = true;
        if (oursFirst) {
            o = OursOnce(client, peak, ok);
            curlOk = CurlOnce(curl, p, t);
        } else {
            curlOk = CurlOnce(curl, p, t);
            o = OursOnce(client, peak, ok);
        }
        oursFirst = !oursFirst;
        if (!ok) {
            state.SkipWithError("the body did not arrive whole");
            return;
        }
        if (!curlOk) {
            state.SkipWithError("curl did not fetch the body");
            return;
        }
        ours += o;
        process += p;
        transfer += t;
        state.SetIterationTime(o);
    }
    const double n = static_cast<double>(state.iterations());
    g_oursSeconds = ours / n;
    g_curlSeconds = process / n;
    g_curlOwnSeconds = transfer / n;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
    state.counters["ours_ms"] = g_oursSeconds * 1000.0;
    state.counters["curl_process_ms"] = g_curlSeconds * 1000.0;
    state.counters["curl_transfer_ms"] = g_curlOwnSeconds * 1000.0;
    state.counters["ours_per_curl_process"] = g_curlSeconds > 0 ? g_oursSeconds / g_curlSeconds : 0;
    state.counters["ours_per_curl_transfer"] = g_curlOwnSeconds > 0 ? g_oursSeconds / g_curlOwnSeconds : 0;
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
}

BENCHMARK(BM_OursAgainstCurl)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    helpers::TLighttpd server;
    std::string body(kBodySize, '\0');
    unsigned x = 12345;
    for (char& c : body) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    server.AddFile("big.bin", body);
    body.clear();
    body.shrink_to_fit();
    QString why;
    if (!server.Start(&why)) {
        std::fprintf(stderr, "bench_http: %s\n", qPrintable(why));
        return 1;
    }
    g_server = &server;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_oursSeconds > 0 && g_curlSeconds > 0) {
        std::printf("ours %.2f ms, curl %.2f ms as a whole process (%.2f ms its own transfer time): "
                    "ours / curl process = %.2f, ours / curl transfer = %.2f\n",
                    g_oursSeconds * 1000, g_curlSeconds * 1000, g_curlOwnSeconds * 1000,
                    g_oursSeconds / g_curlSeconds, g_oursSeconds / g_curlOwnSeconds);
    }
    g_server = nullptr;
    return 0;
}
