// The station tab when the listing sites cannot be reached: every page
// that fetches fails at once, for one cause, and the user sees one box (not
// one box per page stacked on each other); once it is closed, the next
// failure is told again.
#include <QtTest>

#include <algorithm>

#include "ConfigTvChKit.h"
#include "helpers/FakeHttpSite.h"
#include "ui/FrameConfigTvCh.h"
#include "ui/FrameConfigTvChBsD.h"
#include "ui/FrameConfigTvChCs.h"
#include "ui/FrameConfigTvChPage.h"
#include "ui/FrameConfigTvChUv.h"

using namespace tvchtest;
using testhelpers::TFakeHttpSite;

namespace {

// A program folder whose sites all point at a loopback port that refuses.
struct TUnreachable {
    fetchtest::TProgramFolder folder;
    TUnreachable() : folder(Lines()) {}
    static std::string Lines()
    {
        const std::string nowhere = "127.0.0.1:" + std::to_string(TFakeHttpSite::RefusedPort());
        return fetchtest::SitesLine("OnTvJapan", nowhere) + fetchtest::SitesLine("SkyPerfecTV", nowhere) +
               fetchtest::SitesLine("SkyPerfecTV110", nowhere);
    }
};

bool Fetching(const TFrameConfigTvCh& frame)
{
    return frame.UvPage->AreaFetcher.Running() || frame.UvPage->StationFetcher.Running() ||
           frame.BsDPage->Fetcher.Running() || frame.CsPage->ListFetcher->Running() ||
           frame.CsPage->GridFetcher.Running() || frame.Cs110Page->ListFetcher->Running() ||
           frame.Cs110Page->GridFetcher.Running();
}

int CountOf(const std::vector<std::string>& texts, const std::string& text)
{
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

}  // namespace

class TestConfigTvChUnreachable : public QObject {
    Q_OBJECT

private slots:
    void init() { InitClock(); }
    void cleanup() { CleanupClock(); }

    void oneBoxPerFailure()
    {
        TUnreachable sites;
        TDataTvChannel table;
        TFrameConfigTvCh frame;
        frame.Channel = &table;
        // Each box stays open (its nested loop running) until every fetch
        // has ended, as a box the user has not yet closed does.
        std::vector<std::string> shown;
        int open = 0;
        bool nested = true;
        SetMessageDialogFunc([&](const TMessageDialogRequest& r) {
            shown.push_back(r.Text);
            ++open;
            if (nested) Pump([&] { return !Fetching(frame); }, 20000);
            --open;
            return QMessageBox::Ok;
        });
        frame.ShowConfig();
        QVERIFY(Pump([&] { return !Fetching(frame) && open == 0; }));
        Settle(500);   // whatever is still posted
        // One box: the area list's or a station list's, whichever failed
        // first.
        QCOMPARE(int(shown.size()), 1);
        QVERIFY(CountOf(shown, TFrameConfigTvChPage::kFetchErrorText) +
                    CountOf(shown, TFrameConfigTvChUv::kAreaErrorText) ==
                1);

        // Closed, the warning is given again for the next failure.
        nested = false;
        frame.BsDPage->Reload();
        QVERIFY(Pump([&] { return shown.size() == 2 && !Fetching(frame); }));
        QCOMPARE(shown.back(), std::string(TFrameConfigTvChPage::kFetchErrorText));
        SetMessageDialogFunc(nullptr);
    }
};

QTEST_MAIN(TestConfigTvChUnreachable)
#include "test_config_tvch_unreachable.moc"
