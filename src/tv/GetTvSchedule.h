#pragma once
// The download orchestrator: one fetcher per listing source that the
// configured stations use, their read-state, their page lists for the run,
// and the 100 ms tick that lets each of them advance.
#include <memory>
#include <string>
#include <vector>

#include "platform/Timer.h"

class TStringListKey;
class TGetTvModel;
class TGetTvStanderd;

// Source kinds, in the order of their codes.
enum TGetTvSourceKind { gtsOnTvJapan = 0, gtsSkyPerfecTV = 1, gtsSkyPerfecTV110 = 2 };

class TGetTvSchedule {
public:
    static constexpr int kTickMs = 100;

    TGetTvSchedule();
    ~TGetTvSchedule();   // FreeFetchers
    TGetTvSchedule(const TGetTvSchedule&) = delete;
    TGetTvSchedule& operator=(const TGetTvSchedule&) = delete;

    // The model root's view, not owned; set by the root right after creation.
    TGetTvModel* DM = nullptr;
    // 100 ms, disabled until Start.
    platform::TTimer Timer;
    // The fetchers, owned, in the order of their source's first use in the
    // station table.
    std::vector<std::unique_ptr<TGetTvStanderd>> Fetchers;

    // Replaces the fetchers by those the configured station table needs.
    void CreateFetchers();
    // Disables the timer and frees every fetcher.
    void FreeFetchers();
    // Every fetcher reads (writes) its section; both give true.
    bool LoadReadState(const TStringListKey& file);
    bool SaveReadState(TStringListKey& file);
    // Every fetcher builds its page list for this run.
    void PrepareRun();
    void Start();
    // One tick: the timer is off while every fetcher's Tick runs (each
    // through the exception barrier, so one that throws neither stops the
    // others nor leaves the timer off), then on again.
    void TimerTick();

    // The handlers the fetchers' events are connected to; they do nothing.
    void FetcherPageRead(TGetTvStanderd* sender);
    void FetcherError(TGetTvStanderd* sender, int code);
    void FetcherMessage(TGetTvStanderd* sender, const std::string& text);

    // The kinds in use, in the order of their first use in the table.
    std::vector<TGetTvSourceKind> SourceKinds() const;
};
