/*
 * Copies, loads and saves the eighteen option lists of a recorder. ForEachList is the one place
 * that pairs each list with its section suffix, and loading, saving and SectionSuffixes all go
 * through it, so the suffixes and their order are set once. Assign names the fields by hand and in
 * its own order.
 */
#include "recorder/DataRdRecReserveInfo.h"

#include "support/StringListKey.h"

// Self is a template parameter so that the one list of pairs serves both const objects (saving)
// and non-const objects (loading).
template <class Self, class Fn>
void TDataRdRecReserveInfo::ForEachList(Self& self, Fn&& fn)
{
    fn("_BCMedhia", self.BCMedhia);
    fn("_Channel", self.Channel);
    fn("_Folder", self.Folder);
    fn("_Genre", self.Genre);
    fn("_Rate", self.Rate);
    fn("_Audio", self.Audio);
    fn("_Media", self.Media);
    fn("_Dvdr", self.Dvdr);
    fn("_Aspect", self.Aspect);
    fn("_ChapterMultiVoice", self.ChapterMultiVoice);
    fn("_LineVoice", self.LineVoice);
    fn("_Encode", self.Encode);
    fn("_DvdChapter", self.DvdChapter);
    fn("_RecPriority", self.RecPriority);
    fn("_MagicChapter", self.MagicChapter);
    fn("_MuteChapter", self.MuteChapter);
    fn("_CmChapter", self.CmChapter);
    fn("_TitleLink", self.TitleLink);
}

void TDataRdRecReserveInfo::Assign(const TDataRdRecReserveInfo& source)
{
    // Assigning an object to itself does nothing.
    if (&source == this) return;
    Folder.Assign(source.Folder);
    BCMedhia.Assign(source.BCMedhia);
    Channel.Assign(source.Channel);
    Genre.Assign(source.Genre);
    Rate.Assign(source.Rate);
    Audio.Assign(source.Audio);
    Media.Assign(source.Media);
    Dvdr.Assign(source.Dvdr);
    Aspect.Assign(source.Aspect);
    ChapterMultiVoice.Assign(source.ChapterMultiVoice);
    LineVoice.Assign(source.LineVoice);
    Encode.Assign(source.Encode);
    DvdChapter.Assign(source.DvdChapter);
    RecPriority.Assign(source.RecPriority);
    MagicChapter.Assign(source.MagicChapter);
    MuteChapter.Assign(source.MuteChapter);
    CmChapter.Assign(source.CmChapter);
    TitleLink.Assign(source.TitleLink);
}

bool TDataRdRecReserveInfo::LoadFromKey(const TStringListKey& key, const std::string& prefix)
{
    ForEachList(*this, [&](const char* suffix, auto& list) {
        // A suffix with no section leaves that list as it was.
        if (const TStringListEx* section = key.GetSection(prefix + suffix))
            list.LoadFromStrings(*section);
    });
    return true;
}

bool TDataRdRecReserveInfo::SaveToKey(TStringListKey& key, const std::string& prefix) const
{
    ForEachList(*this, [&](const char* suffix, const auto& list) {
        // Each list gets fresh lines, so no section carries another list's lines.
        TStringListEx lines;
        list.SaveToStrings(lines);
        key.SetSection(prefix + suffix, lines);
    });
    return true;
}

const std::vector<std::string>& TDataRdRecReserveInfo::SectionSuffixes()
{
    // Built once, on the first call, from a throwaway object; only the suffix strings are kept.
    static const std::vector<std::string> suffixes = [] {
        std::vector<std::string> out;
        TDataRdRecReserveInfo none;
        ForEachList(none, [&](const char* suffix, auto&) { out.push_back(suffix); });
        return out;
    }();
    return suffixes;
}
