// Downloading a 10 MB body from lighttpd on loopback: our HTTP client
// against curl in the same run. Reports the time per download of each, the
// ratio of the two, and the heap our client holds at its peak for the body.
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

void BM_OurClient(benchmark::State& state)
{
    TWinSockHttpVClient client;
    client.Host = "127.0.0.1";
    client.Port = g_server->Port();
    client.Path = "/big.bin";
    std::size_t got = 0;
    bool done = false;
    client.OnReceive = [&](TWinSockHttpVClient&, const std::string& body) {
        got = body.size();
        done = true;
    };
    client.OnError = [&](TWinSockHttpVClient&, int) { done = true; };
    long long peak = 0;
    double total = 0;
    for (auto _ : state) {
        done = false;
        got = 0;
        const long long before = g_liveBytes.load();
        g_peakBytes = before;
        const auto t0 = std::chrono::steady_clock::now();
        client.Get();
        platform::ProcessEventsUntil([&] { return done; }, 60000);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        peak = std::max(peak, g_peakBytes.load() - before);
        if (got != kBodySize) {
            state.SkipWithError("the body did not arrive whole");
            return;
        }
    }
    g_oursSeconds = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
}

void BM_Curl(benchmark::State& state)
{
    const QString curl = QStandardPaths::findExecutable("curl");
    if (curl.isEmpty()) {
        state.SkipWithError("curl is not installed");
        return;
    }
    double total = 0, own = 0;
    for (auto _ : state) {
        QProcess p;
        const auto t0 = std::chrono::steady_clock::now();
        p.start(curl, {"-s", "--http1.0", "-o", "/dev/null", "-w", "%{size_download} %{time_total}",
                       QString::fromStdString(Url())});
        p.waitForFinished(60000);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const QList<QByteArray> out = p.readAllStandardOutput().split(' ');
        if (out.size() != 2 || out[0].toULongLong() != kBodySize) {
            state.SkipWithError("curl did not fetch the body");
            return;
        }
        own += out[1].toDouble();
    }
    g_curlSeconds = total / static_cast<double>(state.iterations());
    g_curlOwnSeconds = own / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
    state.counters["curl_own_ms"] = g_curlOwnSeconds * 1000.0;
}

BENCHMARK(BM_OurClient)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Curl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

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
        std::printf("ours %.2f ms, curl %.2f ms (curl's own transfer time %.2f ms): "
                    "ours / curl = %.2f (against curl's own time %.2f)\n",
                    g_oursSeconds * 1000, g_curlSeconds * 1000, g_curlOwnSeconds * 1000,
                    g_oursSeconds / g_curlSeconds, g_oursSeconds / g_curlOwnSeconds);
    }
    g_server = nullptr;
    return 0;
}
