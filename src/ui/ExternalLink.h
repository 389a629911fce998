#pragma once
// Addresses the program hands to the desktop (the user's browser or mail
// program): only http, https and mailto addresses are ever handed on, so a
// page or label can never make the desktop run or open anything else.
// Every hand-over goes through one replaceable function, so that a test
// can record the addresses instead of starting a browser.
#include <QString>
#include <QUrl>

#include <functional>

// Whether the address may be handed to the desktop: an http or https
// address with a host, or a mailto address (scheme letters in any case).
bool IsExternalLinkAllowed(const QUrl& url);

// Hands an allowed address to the desktop; gives whether it was handed on.
// Nothing happens for any other address.
bool OpenExternalLink(const QString& address);

// Replaces the function that hands an allowed address on (an empty one
// restores the desktop's) and gives the one it replaced.
using TExternalLinkFunc = std::function<bool(const QUrl&)>;
TExternalLinkFunc SetExternalLinkFunc(TExternalLinkFunc func);
