/*
 * Builds the OnTV Japan grid query and runs single HTTP exchanges over a replaceable socket
 * client. Each Get or Post first abandons any running exchange, then loads host, port, path and
 * params into the client and sets busy_. The client's callbacks clear busy_ before passing the
 * body or the error code on. Abandon replaces the whole client rather than stopping the old one.
 */
#include "tv/GetTvClient.h"

#include "net/WinSockHttpVClient.h"
#include "tv/GetTvText.h"

const char kOnTvGridPath[] = "/program/gridNormal.php";

TGetTvClient::TParams OnTvGridParams(const std::string& code, int page, const TDateTimeCtrl& when)
{
    return {{"frame", "off"},
            {"tikicd", code},
            {"way", "v"},
            {"page", std::to_string(page)},
            {"genre", "all"},
            {"hour_select", "6"},
            {"s_hiduke", DateDigits(when)},
            {"s_jikan", TimeDigits(when)}};
}

TGetTvClient::TGetTvClient(bool convertEuc) : convertEuc_(convertEuc)
{
    Make();
}

TGetTvClient::~TGetTvClient() = default;

void TGetTvClient::Make()
{
    http_ = std::make_unique<TWinSockHttpVClient>();
    http_->ConvertEuc = convertEuc_;
    http_->Port = 80;
    // The callbacks belong to this client object, so when Make replaces it they go with it and a
    // late answer of the old exchange no longer reaches OnReceive or OnError.
    http_->OnReceive = [this](TWinSockHttpVClient&, const std::string& body) {
        busy_ = false;
        if (OnReceive)
            OnReceive(body);
    };
    http_->OnError = [this](TWinSockHttpVClient&, int code) {
        busy_ = false;
        if (OnError)
            OnError(code);
    };
}

void TGetTvClient::Abandon()
{
    if (!busy_)
        return;
    // A fresh client: the old one and its exchange go, and nothing it had
    // queued reaches this owner.
    busy_ = false;
    Make();
}

void TGetTvClient::Get(const TGetTvSiteAddress& site, const std::string& path, const TParams& params)
{
    Send(false, site, path, params);
}

void TGetTvClient::Post(const TGetTvSiteAddress& site, const std::string& path, const TParams& params)
{
    Send(true, site, path, params);
}

void TGetTvClient::Send(bool post, const TGetTvSiteAddress& site, const std::string& path, const TParams& params)
{
    Abandon();
    http_->Host = site.Host;
    http_->Port = site.Port;
    http_->Path = path;
    http_->Params.Clear();
    // Each pair becomes one "name=value" entry in the given order; the names and values are joined
    // here as given, without any encoding.
    for (const auto& p : params)
        http_->Params.Add(p.first + "=" + p.second);
    busy_ = true;
    if (post)
        http_->Post();
    else
        http_->Get();
}
