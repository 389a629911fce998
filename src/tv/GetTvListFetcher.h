#pragma once
// The base of the station-list fetchers of the settings pages: one HTTP
// client, one exchange at a time, and the end of every request as exactly
// one OnDone or one OnError, delivered from the event loop.
//
// A new request abandons the exchange still running (nothing of it arrives
// any more). A failed request is sent again after the wait of
// TGetTvRetryDelay (1 s, then 2 s, 4 s), at most three times, then OnError.
// A source without a site address ends every request with OnError.
#include <functional>

#include "platform/Dispatch.h"
#include "tv/GetTvClient.h"
#include "tv/GetTvRetry.h"
#include "tv/GetTvSites.h"

class TGetTvListFetcher;
using TGetTvListEvent = std::function<void(TGetTvListFetcher* sender)>;

class TGetTvListFetcher {
public:
    static constexpr int kRetries = 3;

    TGetTvListFetcher(TGetTvSite site, bool convertEuc);
    virtual ~TGetTvListFetcher();
    TGetTvListFetcher(const TGetTvListFetcher&) = delete;
    TGetTvListFetcher& operator=(const TGetTvListFetcher&) = delete;

    TGetTvClient Client;
    int Retries = 0;
    TGetTvListEvent OnError;
    TGetTvListEvent OnDone;

    // A request is under way (sent, waiting to be sent again, or about to
    // report that it cannot be sent).
    bool Running() const { return running_; }
    const TGetTvSiteAddress& Site() const { return site_; }

protected:
    // Starts a new request: the running one is abandoned, Retries := 0.
    void Begin();
    // Sends the request (again); a missing site ends it with OnError.
    void SendRequest();
    // Builds and sends the request.
    virtual void Send() = 0;
    // The body of a response.
    virtual void Receive(const std::string& body) = 0;
    // The request failed: sent again after the wait while retries are
    // left (retry), else ended with OnError.
    void Failed(bool retry = true);
    void DoDone();
    void DoError();
    // Runs fn from the event loop unless a new request starts first.
    void PostInRun(std::function<void()> fn);
    // Counts the requests begun; a handler that begins a new one changes it.
    unsigned Run() const { return run_; }

    TGetTvSiteAddress site_;

private:
    TGetTvRetryDelay retry_;
    platform::TMessageTarget poster_;
    bool running_ = false;
    unsigned run_ = 0;
};
