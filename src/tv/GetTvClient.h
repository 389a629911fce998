#pragma once
// A fetcher's page client: one HTTP exchange at a time over its own HTTP
// client, ending with exactly one OnReceive or one OnError, delivered from
// the event loop. Abandon drops the running exchange so that nothing of it
// reaches the owner any more; the next Get or Post starts afresh.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tv/GetTvSites.h"

class TWinSockHttpVClient;
class TDateTimeCtrl;

class TGetTvClient {
public:
    using TParams = std::vector<std::pair<std::string, std::string>>;

    // convertEuc: bodies come as EUC-JP and are handed over as Shift_JIS.
    explicit TGetTvClient(bool convertEuc);
    ~TGetTvClient();
    TGetTvClient(const TGetTvClient&) = delete;
    TGetTvClient& operator=(const TGetTvClient&) = delete;

    // GET path with the params as its query (POST: as its form body), in
    // their order, from the site's host and port. A running exchange is
    // abandoned first.
    void Get(const TGetTvSiteAddress& site, const std::string& path, const TParams& params);
    void Post(const TGetTvSiteAddress& site, const std::string& path, const TParams& params);
    void Abandon();
    // An exchange is running.
    bool Busy() const { return busy_; }
    bool ConvertEuc() const { return convertEuc_; }

    std::function<void(const std::string& body)> OnReceive;
    std::function<void(int code)> OnError;

private:
    void Make();
    void Send(bool post, const TGetTvSiteAddress& site, const std::string& path, const TParams& params);
    std::unique_ptr<TWinSockHttpVClient> http_;
    bool convertEuc_;
    bool busy_ = false;
};

// The OnTV Japan programme grid: its path and the query of one page, grid
// page (1-based) of the area or provider code at a date and time.
extern const char kOnTvGridPath[];
TGetTvClient::TParams OnTvGridParams(const std::string& code, int page, const TDateTimeCtrl& when);
