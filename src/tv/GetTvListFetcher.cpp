/*
 * Runs a station-list request with retries and a run counter. Begin abandons the client, cancels
 * any retry wait and posted call, zeroes Retries and counts a new run. Retries and posted calls
 * capture the run and do nothing once a newer request has begun. Every request ends through DoDone
 * or DoError, which clear running_ before calling the handler.
 */
#include "tv/GetTvListFetcher.h"

TGetTvListFetcher::TGetTvListFetcher(TGetTvSite site, bool convertEuc) : Client(convertEuc)
{
    site_ = GetTvSiteAddress(site);
    Client.OnReceive = [this](const std::string& body) { Receive(body); };
    // Every client error counts as a failure that may be retried; the error code is not looked at.
    Client.OnError = [this](int) { Failed(true); };
}

TGetTvListFetcher::~TGetTvListFetcher() = default;

void TGetTvListFetcher::Begin()
{
    Client.Abandon();
    retry_.Cancel();
    retry_.Succeeded();
    poster_.CancelPosted();
    Retries = 0;
    running_ = true;
    ++run_;
}

void TGetTvListFetcher::SendRequest()
{
    running_ = true;
    if (!site_.Valid) {
        // Never from inside the call that started the request.
        PostInRun([this] { DoError(); });
        return;
    }
    Send();
}

void TGetTvListFetcher::Failed(bool retry)
{
    if (retry && Retries < kRetries) {
        ++Retries;
        unsigned run = run_;
        retry_.Failed([this, run] {
            if (run == run_)
                SendRequest();
        });
        return;
    }
    DoError();
}

void TGetTvListFetcher::DoDone()
{
    running_ = false;
    if (OnDone)
        OnDone(this);
}

void TGetTvListFetcher::DoError()
{
    running_ = false;
    if (OnError)
        OnError(this);
}

void TGetTvListFetcher::PostInRun(std::function<void()> fn)
{
    unsigned run = run_;
    poster_.Post([this, run, fn = std::move(fn)] {
        if (run == run_)
            fn();
    });
}
