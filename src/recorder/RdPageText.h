#pragma once
// Reading and writing helpers shared by the recorder drivers: the name
// tables of the recorders' pages, table cells, the date and time rules of a
// list row, and the date and genre fields of an entry post. Texts are
// Shift_JIS bytes.
#include <string>

class TDataRdRecReserveItem;
class TDataRdRecReserveInfo;

// --- name tables (exact captions; -1 when the text is not in the table) ---

// The repeat mode (1..11) of a list page's date cell ("毎日曜日" .. "毎月～土").
int RdRepeatModeOfName(const std::string& text);
// Rate captions: "SP 4.4/4.6" 0 .. "MN 9.2" 41, "A1" 42, "A2" 43; with
// withXd91 also "DL" 44 and "高レート節約" 45.
int RdRateCodeOfCaption(const std::string& text, bool withXd91);
int RdAudioCodeOfCaption(const std::string& text);        // "M1", "M2", "PCM"
int RdMediaCodeOfCaption(const std::string& text);        // "HDD", "DVD"
int RdDvdrCodeOfCaption(const std::string& text);         // "切", "主音声", "副音声"
int RdAspectCodeOfCaption(const std::string& text);       // "4:3固定", "16:9固定"
int RdOnOffCodeOfCaption(const std::string& text);        // "切", "入"
int RdLineVoiceCodeOfCaption(const std::string& text);    // "ステレオ", "L", "R", "主+副"
// The guide genre of a genre caption: the first of "映画" .. "その他"
// contained in it (whole characters), 9 when none is.
int RdGenreOfCaption(const std::string& text);
// A code, 0 for a text outside its table.
inline int RdCodeOrZero(int code) { return code < 0 ? 0 : code; }

// --- reading ---

// The integer of text (optional blanks and sign, decimal digits); def when
// it is not one.
int RdTextToInt(const std::string& text, int def);
// The integer of the count bytes of text from position from (1-based); 0
// when they are not an unsigned number (a date or time field has no sign).
int RdNumberAt(const std::string& text, int from, int count);
// The text pieces of a cell that lie between a ">" and the following "<",
// joined.
std::string RdJoinTextPieces(const std::string& cell);
// Cuts the next cell ("<td" .. "/td>") off s and gives its text pieces.
std::string RdNextCellText(std::string& s);
// text without any "<br>", in any letter case.
std::string RdRemoveBr(const std::string& text);
// text without blanks.
std::string RdRemoveBlanks(const std::string& text);
// text without blanks and control characters at both ends.
std::string RdTrimControls(const std::string& text);
// text holds needle at a character boundary (Shift_JIS characters whole).
bool RdContainsText(const std::string& text, const std::string& needle);

// The page id of a "/reserve/b_rsv.htm" frame page: the text after the
// second frame source "<frame src=\"/reserve/" before the first
// "/reserve.htm"; 0 when it is not a number.
int RdReserveFramePageId(const std::string& page);

// The dates of a list row: a repeat name gives its repeat mode and a zero
// date; any other text is read as "yyyy/mm/dd" with mode 0 (a text that is
// no real date leaves every weekday flag clear). The stop becomes a copy of
// the start.
void RdSetListDates(TDataRdRecReserveItem& item, const std::string& dateText);

// --- posting ---

// The date field of an entry post: repeat mode 0 gives the start date as
// "yyyy/mm/dd(w)" with the Japanese weekday w; modes 1..11 the recorder's
// repeat code ("1".."7" weekly, "11" daily, "8".."10" the weekday ranges).
// Throws EConvertError for mode 0 on a start that is not a real date.
std::string RdDateField(const TDataRdRecReserveItem& item);
// The repeat mode of an entry form's date value: a repeat name of the list
// page or a repeat code of the post ("1".."7", "11", "8".."10"); -1 for
// anything else (a date).
int RdRepeatModeOfDateField(const std::string& text);
// The genre field of an entry post: the genre option whose Value is the
// reservation's Genre; else the option at position Genre; else Genre in
// decimal.
std::string RdGenreField(const TDataRdRecReserveItem& item, const TDataRdRecReserveInfo* info);
