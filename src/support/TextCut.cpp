#include "support/TextCut.h"

#include "support/SjisUtil.h"

namespace {

// The marker's last byte is a lead byte standing alone: in a text it would
// pair with the byte after it, so a match there would split a character.
bool EndsInLoneLeadByte(const std::string& marker)
{
    if (!IsSjisLeadByte(static_cast<unsigned char>(marker.back())))
        return false;
    std::size_t pos = 0;
    std::size_t last = 0;
    while (pos < marker.size()) {
        last = KanjiCharSize(marker, pos);
        pos += last;
    }
    return last == 1;
}

}  // namespace

std::size_t FindText(const std::string& s, const std::string& marker, std::size_t from)
{
    if (marker.empty() || from > s.size())
        return std::string::npos;
    const bool loneLead = EndsInLoneLeadByte(marker);
    // known is a character boundary at or before every candidate still to
    // test; it only moves forward, so the whole search stays linear.
    std::size_t known = from;
    std::size_t at = s.find(marker, from);
    while (at != std::string::npos) {
        // Any byte that cannot lead ends a character (it is a single-byte
        // character or a trail byte). After the last such byte before at
        // (or after known), the bytes up to at are all lead bytes and pair
        // up, so at is a boundary when their number is even.
        std::size_t q = at;
        while (q > known && IsSjisLeadByte(static_cast<unsigned char>(s[q - 1])))
            --q;
        const bool boundary = (at - q) % 2 == 0;
        if (boundary && !(loneLead && at + marker.size() < s.size()))
            return at;
        // at is a boundary, or the trail byte of a character that ends there.
        known = boundary ? at : at + 1;
        at = s.find(marker, at + 1);
    }
    return std::string::npos;
}

int SkipPastText(const std::string& marker, std::string& s)
{
    const std::size_t at = FindText(s, marker);
    if (at == std::string::npos)
        return 0;
    s.erase(0, at + marker.size());
    return static_cast<int>(at) + 1;
}

void SplitAtText(const std::string& marker, std::string& s, std::string& head)
{
    const std::size_t at = FindText(s, marker);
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
    const std::size_t at = FindText(s, endMarker);
    if (at == std::string::npos)
        return;
    value = s.substr(0, at);
    s.erase(0, at + endMarker.size());
}

void CopyTextBetween(const std::string& startMarker, const std::string& endMarker,
                     const std::string& s, std::string& value)
{
    const std::size_t start = FindText(s, startMarker);
    if (start == std::string::npos) {
        value.clear();
        return;
    }
    const std::size_t from = start + startMarker.size();
    const std::size_t end = FindText(s, endMarker, from);
    value = s.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

void CopyTextBefore(const std::string& marker, const std::string& s, std::string& value)
{
    const std::size_t at = FindText(s, marker);
    value = at == std::string::npos ? s : s.substr(0, at);
}
