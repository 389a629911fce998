#pragma once
// The option lists of one recorder: everything its reservation form lets
// the user choose. Stored as eighteen sections named by a prefix and a fixed
// suffix ("_BCMedhia" .. "_TitleLink").
#include <string>
#include <vector>

#include "recorder/DataRdRecReserveList.h"

class TStringListKey;

class TDataRdRecReserveInfo {
public:
    TDataRdRecReserveInfo() = default;
    TDataRdRecReserveInfo(const TDataRdRecReserveInfo&) = delete;
    TDataRdRecReserveInfo& operator=(const TDataRdRecReserveInfo&) = delete;

    TDataRdRecReserveFolder Folder;
    TDataRdRecReserveChannel BCMedhia;   // broadcast media; Mode is the medium kind
    TDataRdRecReserveChannel Channel;    // channels of all media
    TDataRdRecReserveGenre Genre;        // Mode is the guide genre
    TDataRdRecReserveRate Rate;
    TDataRdRecReserveAudio Audio;
    TDataRdRecReserveMedia Media;
    TDataRdRecReserveDvdr Dvdr;
    TDataRdRecReserveAspect Aspect;
    TDataRdRecReserveChapterMultiVoice ChapterMultiVoice;
    TDataRdRecReserveLineVoice LineVoice;
    TDataRdRecReserveEncode Encode;
    TDataRdRecReserveDvdChapter DvdChapter;
    TDataRdRecReserveRecPriority RecPriority;
    TDataRdRecReserveMagicChapter MagicChapter;
    TDataRdRecReserveMuteChapter MuteChapter;
    TDataRdRecReserveCmChapter CmChapter;
    TDataRdRecReserveTitleLink TitleLink;

    // Every list from the source's list of the same field.
    void Assign(const TDataRdRecReserveInfo& source);
    // Each list whose section prefix + suffix exists is loaded from it (an
    // empty section empties it); a list without its section keeps its
    // options. Gives true.
    bool LoadFromKey(const TStringListKey& key, const std::string& prefix);
    // Writes all eighteen sections, an empty list as a section without
    // lines. Gives true.
    bool SaveToKey(TStringListKey& key, const std::string& prefix) const;
    // The eighteen section suffixes in section order.
    static const std::vector<std::string>& SectionSuffixes();

private:
    // Calls fn(suffix, list) for every list of self in section order.
    template <class Self, class Fn>
    static void ForEachList(Self& self, Fn&& fn);
};
