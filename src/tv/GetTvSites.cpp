/*
 * Reads a source's host and port from the section Sites of sites.ini in the program folder and
 * checks the text before it is used.
 */
#include "tv/GetTvSites.h"

#include "support/FileLocations.h"
#include "support/StringListKey.h"

namespace {

bool IsHostChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

}  // namespace

const char* GetTvSiteKey(TGetTvSite site)
{
    switch (site) {
    case TGetTvSite::OnTvJapan:
        return "OnTvJapan";
    case TGetTvSite::SkyPerfecTV:
        return "SkyPerfecTV";
    case TGetTvSite::SkyPerfecTV110:
        return "SkyPerfecTV110";
    }
    return "";
}

TGetTvSiteAddress ParseTvSiteAddress(const std::string& text)
{
    TGetTvSiteAddress address;
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return address;
    std::size_t last = text.find_last_not_of(" \t");
    // Blanks and tabs around the text are dropped. Example: " tv-1:8080 " gives host "tv-1" and
    // port 8080, while "tv-1" alone keeps the default port 80.
    std::string s = text.substr(first, last - first + 1);
    std::string host = s;
    std::size_t colon = s.find(':');
    if (colon != std::string::npos) {
        host = s.substr(0, colon);
        std::string port = s.substr(colon + 1);
        // Allowing at most five digits keeps the value within int before the range check; an empty
        // port, as in "tv-1:", is invalid.
        if (port.empty() || port.size() > 5)
            return address;
        int value = 0;
        for (char c : port) {
            // A second colon lands in the port text and fails this test.
            if (c < '0' || c > '9')
                return address;
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535)
            return address;
        address.Port = value;
    }
    if (host.empty() || host.size() > 253)
        return address;
    for (char c : host)
        if (!IsHostChar(c))
            return address;
    address.Host = host;
    address.Valid = true;
    return address;
}

TGetTvSiteAddress GetTvSiteAddress(TGetTvSite site)
{
    TStringListKey file;
    if (!file.LoadFromFile(GetExePath() + "sites.ini"))
        return TGetTvSiteAddress();
    const TStringListEx* section = file.GetSection("Sites");
    if (!section)
        return TGetTvSiteAddress();
    // A missing key reads as an empty text, which parses as invalid.
    return ParseTvSiteAddress(section->ReadString(GetTvSiteKey(site), ""));
}
