#pragma once
// Where the listing sites are. The read-only file sites.ini in the program
// folder (shipped with the program, never written by it) holds, in its
// section "Sites", one host[:port] per source:
//     OnTvJapan=host[:port]
//     SkyPerfecTV=host[:port]
//     SkyPerfecTV110=host[:port]
// The port is 80 when absent. A missing, empty or malformed address leaves
// that source without a site: its fetchers report one error and fetch
// nothing.
#include <string>

enum class TGetTvSite { OnTvJapan, SkyPerfecTV, SkyPerfecTV110 };

struct TGetTvSiteAddress {
    bool Valid = false;
    std::string Host;   // a host name or dotted address: letters, digits, ".", "-", "_"
    int Port = 80;
};

// The key of a source in the section "Sites".
const char* GetTvSiteKey(TGetTvSite site);

// Reads the site's address from the program folder's sites.ini.
TGetTvSiteAddress GetTvSiteAddress(TGetTvSite site);

// Parses "host[:port]" (blanks around it ignored); Valid is false for an
// empty host, a character outside the host set, or a port that is not a
// number in 1..65535.
TGetTvSiteAddress ParseTvSiteAddress(const std::string& text);
