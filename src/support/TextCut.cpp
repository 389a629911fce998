#include "support/TextCut.h"

namespace {

std::size_t Find(const std::string& s, const std::string& marker, std::size_t from = 0)
{
    if (marker.empty())
        return std::string::npos;
    return s.find(marker, from);
}

}  // namespace

int SkipPastText(const std::string& marker, std::string& s)
{
    const std::size_t at = Find(s, marker);
    if (at == std::string::npos)
        return 0;
    s.erase(0, at + marker.size());
    return static_cast<int>(at) + 1;
}

void SplitAtText(const std::string& marker, std::string& s, std::string& head)
{
    const std::size_t at = Find(s, marker);
    if (at == std::string::npos) {
        head.clear();
        return;
    }
    head = s.substr(0, at);
    s.erase(0, at + marker.size());
}

void ExtractTextBetween(const std::string& startMarker, const std::string& endMarker,
                        std::string& s, std::string& value)
{
    value.clear();
    SkipPastText(startMarker, s);
    const std::size_t at = Find(s, endMarker);
    if (at == std::string::npos)
        return;
    value = s.substr(0, at);
    s.erase(0, at + endMarker.size());
}

void CopyTextBetween(const std::string& startMarker, const std::string& endMarker,
                     const std::string& s, std::string& value)
{
    const std::size_t start = Find(s, startMarker);
    if (start == std::string::npos) {
        value.clear();
        return;
    }
    const std::size_t from = start + startMarker.size();
    const std::size_t end = Find(s, endMarker, from);
    value = s.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

void CopyTextBefore(const std::string& marker, const std::string& s, std::string& value)
{
    const std::size_t at = Find(s, marker);
    value = at == std::string::npos ? s : s.substr(0, at);
}
