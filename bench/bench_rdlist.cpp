// Reading a recorder's reservation list page: the RD-XD91 list carries its
// rows in script cells c1[i] .. c17[i]. The page is read at 1,000, 2,000
// and 4,000 rows; the time per row stays level when the reading is linear
// in the page size.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <string>

#include "recorder/GetRdXD91.h"

namespace {

// A driver whose list reader the benchmark calls directly.
struct TListReader : TGetRdXD91 {
    using TGetRdXD91::ReceiveRecReserveList;
    TDataRdRecReserveInfo OwnInfo;
    TDataRdRecReserve OwnList;
    TListReader()
    {
        Info = &OwnInfo;
        RecReserve = &OwnList;
    }
};

std::string Two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A list page as the recorder writes it: one line of seventeen cells per row.
std::string ListPage(int rows)
{
    std::string page = "<html><body>\r\n<DIV ID=\"DrawArea\">\r\n<script>\r\n";
    for (int i = 0; i < rows; ++i) {
        const std::string k = "[" + std::to_string(i) + "]=\"";
        page += "c1" + k + std::to_string(1000 + i) + "\";c2" + k + "1\";c3" + k + "ニュース番組 第" +
                std::to_string(i) + "回\";c4" + k + std::to_string(1 + i % 12) + "\";c5" + k + "041 日テレ\";c6" + k +
                "2004/05/" + Two(1 + i % 28) + "\";c7" + k + Two(i % 24) + ":00\";c8" + k + Two(i % 24) + ":30\";";
        for (int n = 9; n <= 16; ++n)
            page += "c" + std::to_string(n) + k + "x\";";
        page += "c17" + k + std::to_string(i % 4) + "\";\r\n";
    }
    page += "</script>\r\n</DIV>\r\n<script>\r\nfunction\tDrawData(){\r\n}\r\n</script>\r\n</body></html>\r\n";
    return page;
}

void BM_Xd91ListPage(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const std::string page = ListPage(rows);
    TListReader reader;
    for (auto _ : state) {
        reader.ReceiveRecReserveList(page);
        benchmark::DoNotOptimize(reader.OwnList.Items.Count());
    }
    if (reader.OwnList.Items.Count() != rows)
        state.SkipWithError("the list was not read whole");
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_Xd91ListPage)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);   // the driver's client lives on the event loop
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
