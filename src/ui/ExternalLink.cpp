/*
 * Filters addresses by scheme and hands allowed ones to the desktop or to a swappable function.
 */
#include "ui/ExternalLink.h"

#include <QDesktopServices>

namespace {

TExternalLinkFunc& CurrentFunc()
{
    static TExternalLinkFunc func;
    return func;
}

}  // namespace

bool IsExternalLinkAllowed(const QUrl& url)
{
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    // Schemes are compared lower-cased; web addresses need a host, mailto a non-empty path.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !url.host().isEmpty();
    return scheme == QLatin1String("mailto") && !url.path().isEmpty();
}

bool OpenExternalLink(const QString& address)
{
    // Trimming, strict parsing and the check all come first, so a replacement function only ever
    // receives allowed addresses.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!IsExternalLinkAllowed(url)) return false;
    const TExternalLinkFunc& func = CurrentFunc();
    return func ? func(url) : QDesktopServices::openUrl(url);
}

TExternalLinkFunc SetExternalLinkFunc(TExternalLinkFunc func)
{
    // Moved out before the new one goes in, so the caller can restore it later.
    TExternalLinkFunc old = std::move(CurrentFunc());
    CurrentFunc() = std::move(func);
    return old;
}
