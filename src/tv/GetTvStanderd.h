#pragma once
// The base of the listing fetchers: the operations the download
// orchestrator calls, the events a fetcher raises, the bookkeeping of failed
// pages, and the episode post-processing the SkyPerfecTV! fetchers apply to
// every programme.
//
// Failed pages. A request that fails, or a page that arrives without its
// validity marker, is sent again after the wait of TGetTvRetryDelay (1 s
// growing to 60 s over failures in a row). After three failures of one
// record in a row the fetcher passes over that record for this run, without
// marking it read, and raises OnError with the code of the record's last
// failure; the next record follows after the wait. When three records in a
// row have been passed over so, the site is taken to be down: after the
// third record's OnError the fetcher raises one OnError for the site
// (kTvErrorSiteGivenUp) and stops for this run (nothing more is requested
// or raised), the other fetchers go on, and the next run tries again. A
// source without a site address raises one OnError (kTvErrorNoSite) and
// fetches nothing.
#include <functional>
#include <memory>
#include <string>

#include "support/DateTimeCtrl.h"
#include "tv/GetTvRetry.h"
#include "tv/GetTvSites.h"

class TStringListKey;
class TDataTvChannel;
class TGetTvReadItems;
class TDataTvScheduleItem;
class TDataTvScheduleItems;
class TDataTvScheduleItemsPlus;
class TGetTvModel;
class TGetTvSchedule;
class TGetTvStanderd;

using TGetTvNotifyEvent = std::function<void(TGetTvStanderd* sender)>;
using TGetTvErrorEvent = std::function<void(TGetTvStanderd* sender, int code)>;
using TGetTvMessageEvent = std::function<void(TGetTvStanderd* sender, const std::string& text)>;

// The codes the fetchers' OnError carries besides the HTTP client's error
// numbers (a record whose request failed: the code of its last failure).
constexpr int kTvErrorPageUnusable = -1;   // a record's page came without the markers of a whole page
constexpr int kTvErrorNoSite = -2;         // the source has no site address: nothing is fetched
// The site failed kSiteGiveUps records in a row: the fetcher stops for this
// run. Raised once, after the last record's own OnError.
constexpr int kTvErrorSiteGivenUp = -3;

class TGetTvStanderd {
public:
    // Failures of one record in a row after which it is passed over.
    static constexpr int kRecordAttempts = 3;
    // Records passed over in a row after which the site is given up for the run.
    static constexpr int kSiteGiveUps = 3;

    TGetTvStanderd();
    virtual ~TGetTvStanderd();
    TGetTvStanderd(const TGetTvStanderd&) = delete;
    TGetTvStanderd& operator=(const TGetTvStanderd&) = delete;

    TGetTvSchedule* Owner = nullptr;           // the orchestrator, not owned
    TDataTvScheduleItemsPlus* Store = nullptr;  // where programmes are merged, not owned
    TGetTvErrorEvent OnError;                   // a page or the site was given up (codes above)
    TGetTvNotifyEvent OnPageRead;               // a page was parsed completely
    std::string SourceName;                     // first word of every message
    TGetTvMessageEvent OnMessage;               // page requested, received, failed
    // The end of the reading window; only the OnTV Japan fetcher has one.
    std::unique_ptr<TDateTimeCtrl> WindowEnd;

    // Advances the work by one step; nothing while the store loads its cache.
    virtual void Tick() {}
    virtual TGetTvStanderd* SpareHook() { return this; }
    // Requests the page at the current position.
    virtual void RequestNext() {}
    // Marks the current record read and moves on; gives true when it did.
    virtual bool NextPage() { return false; }
    // Fixes the reading window from the clock and ReadDay, builds the pages.
    virtual void PrepareRun() {}
    virtual void Stop() {}
    // Collects the page groups from the configured station table.
    virtual void BuildChannelList() {}
    virtual bool LoadReadState(const TStringListKey& file);
    virtual bool SaveReadState(TStringListKey& file);
    virtual void SetChannel(const TDataTvChannel& channel);
    virtual void BuildPageList(const TDateTimeCtrl& windowStart, const TDateTimeCtrl& windowEnd);

    void DoError(int code);
    void DoPageRead();
    void DoMessage(const std::string& text);

    // Episode post-processing: batch (empty, owning) receives one or more
    // new programmes made from p; p is unchanged.
    void ExpandProgram(const TDataTvScheduleItem& p, TDataTvScheduleItems& batch);
    // Step 1: one copy per episode number of the title (the title proper,
    // TalkNo, TalkFirst for episode 1), or one plain copy.
    void SplitEpisodes(const TDataTvScheduleItem& p, TDataTvScheduleItems& batch);
    // Step 2: the total from the comment (between "／全" or "【全" and "話】"
    // or "話"), taken only when it is 1 to 4 digits; gives true when taken.
    bool CheckTalkMax(const TDataTvScheduleItem& p, TDataTvScheduleItems& batch);
    // Step 3: with several episodes, each gets its "#n" line of the comment
    // followed by what is left of it.
    void SetEpisodeComments(const TDataTvScheduleItem& p, TDataTvScheduleItems& batch);
    // Step 4: the programme's length is shared out: episode i (from 0)
    // starts i shares after p's start and lasts one share. Gives the count.
    int DivideDuration(const TDataTvScheduleItem& p, TDataTvScheduleItems& batch);

    // For tests and status: the retry wait is running.
    bool RetryWaiting() const { return retry_.Waiting(); }
    const TGetTvRetryDelay& Retry() const { return retry_; }
    const TGetTvSiteAddress& Site() const { return site_; }
    // The site failed kSiteGiveUps records in a row: nothing more this run.
    bool SiteGivenUp() const { return siteGivenUp_; }

protected:
    // The model root's view, or nullptr before the orchestrator is wired.
    TGetTvModel* Model() const;
    bool StoreLoading() const;
    // ReadDay clamped to 0..31.
    int ReadDay() const;
    // The configured station table, or nullptr.
    TDataTvChannel* ConfiguredChannel() const;

    // Reads the site's address (constructors call it).
    void UseSite(TGetTvSite site);
    // True when the site has an address; else raises the one error the
    // source reports (the first time only) and gives false.
    bool SiteReady();

    // Appends the records of the file's section to pages (when it is there).
    static void LoadPages(const TStringListKey& file, const char* section, TGetTvReadItems& pages);
    // Writes pages as the file's section.
    static void SavePages(TStringListKey& file, const char* section, const TGetTvReadItems& pages);

    // source + "から" + month, day, hour + tail + "を呼び出し".
    void RequestMessage(const TDateTimeCtrl& when, const std::string& tail);
    void ReceiveMessage();
    void FailureMessage();

    // The current record's request failed with code (a network error
    // number, or kTvErrorPageUnusable): starts the wait; gives true (after
    // raising OnError with code) when the record is to be passed over now.
    // Passing over the third record in a row gives up the site
    // (SiteGivenUp, OnError with kTvErrorSiteGivenUp) and starts no wait.
    bool RecordFailed(int code);
    // The current record was read: the next failure waits 1 s again.
    void RecordSucceeded();
    // A new record becomes current.
    void RecordChanged() { recordFailures_ = 0; }
    // A new page list: every record and the site get their chances again.
    void RunStarted();

    TGetTvRetryDelay retry_;
    TGetTvSiteAddress site_;

private:
    bool siteReported_ = false;
    int recordFailures_ = 0;
    int recordsGivenUp_ = 0;   // in a row
    bool siteGivenUp_ = false;
};
