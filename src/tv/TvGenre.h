#pragma once
// Genre codes of programmes: 0..9, 9 ("Etc") standing for anything else.
#include <cstdint>
#include <string>

using TTvGenre = std::uint8_t;

constexpr TTvGenre tgMovie = 0;
constexpr TTvGenre tgMusic = 1;
constexpr TTvGenre tgDrama = 2;
constexpr TTvGenre tgAnime = 3;
constexpr TTvGenre tgSports = 4;
constexpr TTvGenre tgDocumentary = 5;
constexpr TTvGenre tgTheater = 6;
constexpr TTvGenre tgHobby = 7;
constexpr TTvGenre tgVariety = 8;
constexpr TTvGenre tgEtc = 9;
constexpr int kTvGenreCount = 10;

// The key stored in the programme cache ("Movie" .. "Etc"); "Etc" above 9.
std::string GetTvGenreKey(TTvGenre genre);
// The code whose key equals text exactly (case-sensitive); 9 when none does.
TTvGenre GetTvGenreIndex(const std::string& text);
// The caption shown to the user ("映画" .. "その他", Shift_JIS); above 9 the
// caption of 9.
std::string GetTvGenreCaption(TTvGenre genre);
