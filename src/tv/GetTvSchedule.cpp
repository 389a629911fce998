/*
 * Builds one fetcher per listing source the station table uses and wires each fetcher's events and
 * model access back to this object. One timer drives all of them. Read-state loading, saving and
 * run preparation are passed to every fetcher in turn, and the timer only starts with Start.
 */
#include "tv/GetTvSchedule.h"

#include <algorithm>

#include "platform/Barrier.h"
#include "tv/DataTvChannel.h"
#include "tv/GetTvAnalog.h"
#include "tv/GetTvCs.h"
#include "tv/GetTvModel.h"

TGetTvSchedule::TGetTvSchedule()
{
    Timer.SetInterval(kTickMs);
    Timer.SetEnabled(false);
    Timer.OnTimer = [this] { TimerTick(); };
}

TGetTvSchedule::~TGetTvSchedule()
{
    FreeFetchers();
}

std::vector<TGetTvSourceKind> TGetTvSchedule::SourceKinds() const
{
    std::vector<TGetTvSourceKind> kinds;
    // Without the model there are no stations, so there are no kinds and no fetchers.
    if (!DM)
        return kinds;
    auto add = [&kinds](TGetTvSourceKind kind) {
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    };
    // One station can bring several kinds. Example: a first station using only CS analogue and a
    // second using the guide and CS analogue give [gtsSkyPerfecTV, gtsOnTvJapan].
    for (const auto& station : DM->GetChannel().Items) {
        if (station->UseTvGuide)
            add(gtsOnTvJapan);
        if (station->UseCsAnalog)
            add(gtsSkyPerfecTV);
        if (station->UseCsDigital)
            add(gtsSkyPerfecTV110);
    }
    return kinds;
}

void TGetTvSchedule::CreateFetchers()
{
    // Freeing first also stops the timer, so no tick reaches a half-built list.
    FreeFetchers();
    if (!DM)
        return;
    for (TGetTvSourceKind kind : SourceKinds()) {
        std::unique_ptr<TGetTvStanderd> fetcher;
        switch (kind) {
        case gtsOnTvJapan:
            fetcher = std::make_unique<TGetTvAnalog>();
            break;
        case gtsSkyPerfecTV:
            fetcher = std::make_unique<TGetTvCs>();
            break;
        case gtsSkyPerfecTV110:
            fetcher = std::make_unique<TGetTvCs110>();
            break;
        }
        // Owner lets the fetcher reach the model through DM.
        fetcher->Owner = this;
        fetcher->OnPageRead = [this](TGetTvStanderd* s) { FetcherPageRead(s); };
        fetcher->OnError = [this](TGetTvStanderd* s, int code) { FetcherError(s, code); };
        fetcher->OnMessage = [this](TGetTvStanderd* s, const std::string& t) { FetcherMessage(s, t); };
        fetcher->Store = &DM->GetStore();
        fetcher->SetChannel(DM->GetChannel());
        fetcher->BuildChannelList();
        Fetchers.push_back(std::move(fetcher));
    }
}

void TGetTvSchedule::FreeFetchers()
{
    Timer.SetEnabled(false);
    Fetchers.clear();
}

bool TGetTvSchedule::LoadReadState(const TStringListKey& file)
{
    for (auto& f : Fetchers)
        f->LoadReadState(file);
    return true;
}

bool TGetTvSchedule::SaveReadState(TStringListKey& file)
{
    for (auto& f : Fetchers)
        f->SaveReadState(file);
    return true;
}

void TGetTvSchedule::PrepareRun()
{
    for (auto& f : Fetchers)
        f->PrepareRun();
}

void TGetTvSchedule::Start()
{
    Timer.SetEnabled(true);
}

void TGetTvSchedule::TimerTick()
{
    // The guard turns the timer back on at every way out of the function, including an exception.
    struct TReenable {
        platform::TTimer& timer;
        ~TReenable() { timer.SetEnabled(true); }
    } reenable{Timer};
    Timer.SetEnabled(false);
    // The count is read afresh each time: a tick that frees the fetchers ends the walk.
    for (std::size_t i = 0; i < Fetchers.size(); ++i) {
        TGetTvStanderd* f = Fetchers[i].get();
        platform::RunGuarded([f] { f->Tick(); });
    }
}

void TGetTvSchedule::FetcherPageRead(TGetTvStanderd*) {}
void TGetTvSchedule::FetcherError(TGetTvStanderd*, int) {}
void TGetTvSchedule::FetcherMessage(TGetTvStanderd*, const std::string&) {}
