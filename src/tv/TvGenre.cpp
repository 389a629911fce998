/*
 * Maps genre codes to their cache keys and captions through one table indexed by code. Both
 * forward lookups send codes of 10 and above to tgEtc, and the reverse lookup is a linear, exact
 * match over the keys.
 */
#include "tv/TvGenre.h"

namespace {

struct TGenreText {
    const char* key;
    const char* caption;
};

// The entries must stay in the order of the tg constants, since the code is the index.
const TGenreText kGenres[kTvGenreCount] = {
    {"Movie", "映画"},
    {"Music", "音楽"},
    {"Drama", "ドラマ"},
    {"Anime", "アニメ"},
    {"Sports", "スポーツ"},
    {"Documentary", "ドキュメンタリ"},
    {"Theater", "劇場"},
    {"Hobby", "趣味"},
    {"Variety", "バラエティ"},
    {"Etc", "その他"},
};

const TGenreText& GenreText(TTvGenre genre)
{
    // An out-of-range code such as 200 reads entry 9, "Etc".
    return kGenres[genre < kTvGenreCount ? genre : tgEtc];
}

}  // namespace

std::string GetTvGenreKey(TTvGenre genre) { return GenreText(genre).key; }

TTvGenre GetTvGenreIndex(const std::string& text)
{
    for (int i = 0; i < kTvGenreCount; ++i)
        if (text == kGenres[i].key) return static_cast<TTvGenre>(i);
    return tgEtc;
}

std::string GetTvGenreCaption(TTvGenre genre) { return GenreText(genre).caption; }
