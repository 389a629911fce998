/*
 * Reads and writes the recorder's reservations through its web pages. The frame page gives a page
 * id that is part of every later path, so the frame check has to run first. In the list page's
 * drawing area, each row of cN[i] cells becomes one reservation. The entry page's script arrays
 * fill Info's option lists and the item's current values. A post then maps the item's modes back
 * to the values of those same lists. Each Start method sets FormFields and makes one request, and
 * the matching Receive method parses the reply.
 */
#include "recorder/GetRdXD91.h"

#include "recorder/RdPageText.h"
#include "support/SjisUtil.h"
#include "support/StringListEx.h"
#include "support/TextCut.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <unordered_map>

namespace {

// n blanks; the script markers use them to match how the recorder lines up the "=" after a
// variable name.
std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

std::string TextMarker(const std::string& name, int blanks)
{
    // For name "vrate" and 4 blanks this gives "var vrate_text    = new Array(". The value marker,
    // with 3 blanks, puts its "=" in the same column.
    return "var " + name + "_text" + Blanks(blanks) + "= new Array(";
}

std::string ValueMarker(const std::string& name, int blanks)
{
    return "var " + name + "_value" + Blanks(blanks) + "= new Array(";
}

std::string RemoveBytes(const std::string& text, const char* bytes)
{
    // Keeps each byte of text that bytes does not list. A zero byte in text is always dropped as
    // well, since strchr also matches the terminator of bytes.
    std::string out;
    for (char c : text)
        if (!std::strchr(bytes, c))
            out += c;
    return out;
}

// The pieces of a script array: its text up to ");" without line ends, tabs
// and double quotes, split at every "," and each piece decoded as a record
// value. A missing array gives one empty piece.
std::vector<std::string> ReadArray(const std::string& page, const std::string& marker)
{
    std::string text;
    CopyTextBetween(marker, ");", page, text);
    text = RemoveBytes(text, "\r\n\t\"");
    std::vector<std::string> pieces;
    // Splits at each comma, so "a,b," gives "a", "b" and a final empty piece, and text without a
    // comma gives one piece.
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        pieces.push_back(TStringListEx::Unescape(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return pieces;
}

// The number of a script variable (the text between marker and ";"); 0 when
// it is not a number.
int ReadNumber(const std::string& page, const std::string& marker)
{
    std::string text;
    CopyTextBetween(marker, ";", page, text);
    return RdTextToInt(text, 0);
}

// Refills items from the text and value arrays of name; setMode(item,
// caption, value, position) gives each option its mode.
template <class Items, class SetMode>
void ReadOptionArrays(Items& items, const std::string& page, const std::string& name, int textBlanks,
                      int valueBlanks, SetMode setMode)
{
    const std::vector<std::string> texts = ReadArray(page, TextMarker(name, textBlanks));
    const std::vector<std::string> values = ReadArray(page, ValueMarker(name, valueBlanks));
    // The list is rebuilt from the texts alone, one option per text. A value array that is missing
    // or shorter leaves the extra options with an empty Value.
    items.Clear();
    for (size_t i = 0; i < texts.size(); ++i) {
        auto* item = items.Add();
        item->NameInfo = texts[i];
        item->Value = i < values.size() ? values[i] : std::string();
        // The callback gets the option and its zero-based position. Callers set Mode from the
        // position (dvdchapter) or from the caption (genre, priority).
        setMode(*item, static_cast<int>(i));
    }
}

// Fills items from name's arrays with 4 and 3 blanks. Each option's Mode is what codeOf gives for
// its caption, passed through RdCodeOrZero.
template <class Items, class CodeOf>
void ReadCaptionList(Items& items, const std::string& page, const std::string& name, CodeOf codeOf)
{
    ReadOptionArrays(items, page, name, 4, 3, [&](auto& item, int) {
        item.Mode = static_cast<std::uint8_t>(RdCodeOrZero(codeOf(item.NameInfo)));
    });
}

// An on/off list: mode 0 for the value "0", else 1.
template <class Items>
void ReadSwitchList(Items& items, const std::string& page, const std::string& name, int textBlanks = 4,
                    int valueBlanks = 3)
{
    // A missing value array gives one empty piece and empty values after it, so each option then
    // gets mode 1.
    ReadOptionArrays(items, page, name, textBlanks, valueBlanks,
                     [](auto& item, int) { item.Mode = item.Value == "0" ? 0 : 1; });
}

// The mode of the option at the position a current variable names; the
// field is left as it is for a position outside the list.
template <class Items, class Field>
void SetFromPosition(const Items& items, int position, Field& field)
{
    // ReadNumber gives 0 for a missing or non-numeric current variable, so such a page picks the
    // first option's mode when the list is not empty.
    if (position >= 0 && position < items.Count())
        field = static_cast<Field>(items.GetItem(position)->Mode);
}

// Cuts the next value of a one-value-per-line array: the text after a tab
// up to the line end, without "," and "\"".
std::string NextLineValue(std::string& values)
{
    // Without a tab, or without a line end after it, nothing is cut and an empty value comes back;
    // the medium loop stops on that.
    const size_t tab = values.find('\t');
    if (tab == std::string::npos)
        return std::string();
    const size_t end = values.find_first_of("\r\n", tab + 1);
    if (end == std::string::npos)
        return std::string();
    const std::string value = values.substr(tab + 1, end - tab - 1);
    // Drops the text through the first line-end byte; after "\r\n" the "\n" stays in front of the
    // next tab, which the next search skips. Example: "\t\"12\",\r\n" gives 12.
    values.erase(0, end + 1);
    return RemoveBytes(value, ",\"");
}

// The text between the next two double quotes, as ExtractTextBetween gives it; the channel loops
// stop when this comes back empty.
std::string NextQuoted(std::string& text)
{
    std::string value;
    ExtractTextBetween("\"", "\"", text, value);
    return value;
}

// The medium kind of a broadcast medium value.
int MediumKindOfValue(const std::string& value)
{
    switch (RdTextToInt(value, -1)) {
    case 0: return 1;            // terrestrial analogue
    case 2: case 3: case 4: return 3;   // line inputs
    case 10: return 6;           // BS digital
    case 11: return 7;           // CS 110
    case 12: return 5;           // terrestrial digital
    default: return 0;
    }
}

// The cells cN[i]="value" of a list page's drawing area, found in one walk
// over it: each cell's value is the text after the first occurrence of its
// whole marker (c, N, "[", i, "]=\"") up to the next "\"", as a search for
// that marker from the start of the area would find it, but in time
// proportional to the size of the area.
class TListCells {
public:
    explicit TListCells(const std::string& area) : area_(area)
    {
        const size_t size = area.size();
        // Steps one character at a time by KanjiCharSize, so only the bytes at which a character
        // begins are tested for 'c'.
        for (size_t pos = 0; pos < size; pos += KanjiCharSize(area, pos)) {
            if (area[pos] != 'c')
                continue;
            size_t p = pos + 1;
            // The key packs n into the high 32 bits and i into the low 32 bits. ReadIndex allows
            // at most nine digits, which stays below 2^32, so two markers never share a key.
            // Example: c12[3]=" gives key 12<<32|3.
            std::uint64_t n = 0, i = 0;
            if (!ReadIndex(p, n) || p >= size || area[p] != '[')
                continue;
            ++p;
            // Each part of the marker must follow at once. Anything else, such as "c1 [0]" or
            // "c1[0]=x", is skipped, and the walk goes on at the next character.
            if (!ReadIndex(p, i) || p + 2 >= size || area[p] != ']' || area[p + 1] != '=' || area[p + 2] != '"')
                continue;
            p += 3;
            // A value without a closing quote runs to the end of the area.
            const size_t end = FindText(area, "\"", p);
            // The first occurrence counts; a marker may also begin inside an
            // earlier value, as the plain search would find it there too.
            cells_.emplace(n << 32 | i, std::make_pair(p, end == std::string::npos ? size - p : end - p));
        }
    }

    std::string Value(int n, int i) const
    {
        // The key is built as in the constructor. A cell that the area lacks gives an empty
        // string, which is how the list loop finds its last row.
        const auto it = cells_.find(static_cast<std::uint64_t>(n) << 32 | static_cast<std::uint64_t>(i));
        return it == cells_.end() ? std::string() : area_.substr(it->second.first, it->second.second);
    }

private:
    // A number written as std::to_string writes it (no leading zero), at
    // most nine digits; p moves past it.
    bool ReadIndex(size_t& p, std::uint64_t& value) const
    {
        const size_t from = p;
        value = 0;
        // Reads at most nine digits; a tenth digit makes the marker fail instead of overflowing
        // the key.
        while (p < area_.size() && area_[p] >= '0' && area_[p] <= '9' && p - from < 9)
            value = value * 10 + static_cast<std::uint64_t>(area_[p++] - '0');
        if (p == from || (p < area_.size() && area_[p] >= '0' && area_[p] <= '9'))
            return false;
        // A lone "0" is accepted, but a number with a leading zero, such as "01", is refused.
        return !(area_[from] == '0' && p - from > 1);
    }

    const std::string& area_;
    std::unordered_map<std::uint64_t, std::pair<size_t, size_t>> cells_;
};

// Maps the four priority captions to 0 through 3, in the order listed, and any other caption to 4.
int PriorityOfCaption(const std::string& caption)
{
    if (caption == "最優先") return 0;
    if (caption == "優先") return 1;
    if (caption == "ふつう") return 2;
    if (caption == "非優先") return 3;
    return 4;
}

}  // namespace

// The encoder mode for a list encoder number. Numbers 1 to 12 are looked up in the table, so 7
// gives codes[6], which is 4; any other number gives 0.
int RdXd91EncoderOfNumber(int number)
{
    static const int codes[] = {0, 1, 2, 0, 1, 2, 4, 4, 3, 3, 2, 2};
    return number >= 1 && number <= 12 ? codes[number - 1] : 0;
}

int RdXd91PriorityOfText(const std::string& text)
{
    const int n = RdTextToInt(text, -1);
    // Keeps 0, 1 and 3. The value 2, any other number and a non-number (read as -1) all give 2;
    // for example "5" gives 2.
    return n == 0 || n == 1 || n == 3 ? n : 2;
}

// --- steps ---

std::vector<std::uint8_t> TGetRdXD91::OperationSteps(TRdOperation operation) const
{
    // The shared web step order, using the step that selects a reservation by its id.
    return WebOperationSteps(operation, rsSelectReserveById);
}

// Example: folder "reserve", PageId 3 and "rsvinfo.htm" give "/reserve/3/rsvinfo.htm". PageId is
// whatever the last frame check read.
std::string TGetRdXD91::PagePath(const char* folder, const std::string& page) const
{
    return std::string("/") + folder + "/" + std::to_string(PageId) + "/" + page;
}

void TGetRdXD91::StartFrameCheck()
{
    // Clears FormFields so that fields left from an earlier step do not go with this request.
    FormFields.Clear();
    HttpGet("/reserve/b_rsv.htm");
}

void TGetRdXD91::ReceiveFrameCheck(const std::string& page)
{
    // Every later path takes this id through PagePath.
    PageId = RdReserveFramePageId(page);
}

void TGetRdXD91::StartRecReserveList()
{
    FormFields.Clear();
    HttpGet(PagePath("program", "program.htm"));
}

void TGetRdXD91::ReceiveRecReserveList(const std::string& page)
{
    // Only the drawing area counts. A page without it, or without its end
    // (a busy notice, an error page, a page cut short), is no list and
    // leaves the list as it was.
    const std::string areaStart = "<DIV ID=\"DrawArea\">";
    const size_t start = FindText(page, areaStart);
    // The end marker is searched for only after the start marker, so an end that comes before it
    // does not count. Without a start, end stays npos as well.
    const size_t end = start == std::string::npos ? start : FindText(page, "function\tDrawData(){", start + areaStart.size());
    if (end == std::string::npos) {
        PageNotUsable();
        return;
    }
    // The area is the text between the two markers, without either marker.
    const std::string area = page.substr(start + areaStart.size(), end - start - areaStart.size());
    const TListCells cells(area);
    ClearRecReserve();
    // Rows are numbered from 0, and cell N of row i is cN[i]. The loop ends at the first row
    // without an id in cell 1.
    for (int i = 0;; ++i) {
        auto cell = [&cells, i](int n) { return cells.Value(n, i); };
        const std::string id = cell(1);
        if (id.empty())
            break;
        auto item = std::make_unique<TDataRdRecReserveItem>();
        // An id that is not a number becomes 0.
        item->ReserveId = RdTextToInt(id, 0);
        item->Execution = cell(2) == "1";
        item->Title = RdRemoveBr(cell(3));
        // A non-numeric encoder cell counts as number 1, which the table maps to 0.
        item->Encoder = static_cast<TRdEncodeMode>(RdXd91EncoderOfNumber(RdTextToInt(cell(4), 1)));
        // When there is an option set that the driver does not keep, its encoder list is replaced
        // by the one in Define.
        if (Info && !KeepsOptionSet())
            Info->Encode.Items.Assign(Define.Encode.Items);
        item->Channel = cell(5);
        // Cell 6 gives the dates, and cells 7 and 8 give the start and stop times. Hour and minute
        // are the two-digit numbers at offsets 1 and 4 of each time cell.
        RdSetListDates(*item, cell(6));
        const std::string start = cell(7);
        const std::string stop = cell(8);
        item->DateTime.DateTimeStart.Hour = RdNumberAt(start, 1, 2);
        item->DateTime.DateTimeStart.Minute = RdNumberAt(start, 4, 2);
        item->DateTime.DateTimeStop.Hour = RdNumberAt(stop, 1, 2);
        item->DateTime.DateTimeStop.Minute = RdNumberAt(stop, 4, 2);
        // Cell 17 holds the priority number.
        item->RecPriority = static_cast<TRdRecPriority>(RdXd91PriorityOfText(cell(17)));
        AddToRecReserve(std::move(item));
    }
}

TRdShownEntry TGetRdXD91::ReadShownEntry(const std::string& page) const
{
    // The entry page gives the title; the entry itself is selected by its
    // reservation id.
    TRdShownEntry shown;
    // Only a page that has the title variable counts as the entry page.
    shown.IsEntryPage = ContainsText(page, "var title_name = \"");
    CopyTextBetween("var title_name = \"", "\"", page, shown.Title);
    return shown;
}

void TGetRdXD91::SetEntryQuery()
{
    // ReserveIndex may lie outside the list; the id field is then 0.
    const TDataRdRecReserveItem* entry = RecReserveAt(ReserveIndex);
    FormFields.Clear();
    // The query is the reservation id followed by its one-based position, so index 0 with id 57
    // gives 57 and 1.
    FormFields.Add(std::to_string(entry ? entry->ReserveId : 0));
    FormFields.Add(std::to_string(ReserveIndex + 1));
}

void TGetRdXD91::StartSelectReserveById()
{
    SetEntryQuery();
    // The select step sends this query to b_rsvinfo.htm; the detail step and the entry form step
    // send the same query to rsvinfo.htm.
    HttpGet(PagePath("reserve", "b_rsvinfo.htm"));
}

void TGetRdXD91::StartRecReserveDetail()
{
    SetEntryQuery();
    HttpGet(PagePath("reserve", "rsvinfo.htm"));
}

void TGetRdXD91::StartOpenEntryForm()
{
    SetEntryQuery();
    // The same request as the detail step, made again before a post.
    HttpGet(PagePath("reserve", "rsvinfo.htm"));
}

// --- the entry page ---

void TGetRdXD91::ReceiveRecReserveDetail(const std::string& page)
{
    TDataRdRecReserveItem& item = *RecReserveItem;
    // Without an option set, only the title and comment are read, since the lists and current
    // values need Info.
    if (!Info) {
        CopyTextBetween("var title_name = \"", "\"", page, item.Title);
        CopyTextBetween("var title_detail = \"", "\";", page, item.Comment);
        return;
    }
    TDataRdRecReserveInfo& info = *Info;

    auto& encoders = info.Encode.Items;
    encoders.Clear();
    // The encoder list is fixed at three options, modes 0 to 2 with values "1" to "3". The page's
    // encoder number n picks mode n - 1, and a number outside 1 to 3 leaves the item's encoder
    // unchanged.
    const struct { const char* caption; const char* value; } fixed[] = {{"VR1", "1"}, {"VR2", "2"}, {"TS", "3"}};
    for (int i = 0; i < 3; ++i) {
        auto* e = encoders.Add();
        e->NameInfo = fixed[i].caption;
        e->NameList = fixed[i].caption;
        e->Value = fixed[i].value;
        e->Mode = static_cast<std::uint8_t>(i);
    }
    std::string encoder;
    CopyTextBetween("var encoder" + Blanks(11) + "= ", ";", page, encoder);
    const int n = RdTextToInt(encoder, -1);
    if (n >= 1 && n <= 3)
        item.Encoder = static_cast<TRdEncodeMode>(n - 1);

    // Folder options get no mode of their own; the current folder is kept as its text, not as a
    // position.
    ReadOptionArrays(info.Folder.Items, page, "hdd_folder", 4, 3, [](auto&, int) {});
    CopyTextBetween("var folder_current = \"", "\"", page, item.Folder);

    ReadOptionArrays(info.Genre.Items, page, "genre", 4, 3, [](auto& o, int) {
        o.Mode = static_cast<std::uint8_t>(RdGenreOfCaption(o.NameInfo));
    });
    // The genre is the number in genre_current, or 0 when that is missing.
    item.Genre = ReadNumber(page, "var genre_current = ");

    ReadMediaAndChannels(page);

    // DVD chapter options take their position as their mode, so the current position is also the
    // item's mode.
    ReadOptionArrays(info.DvdChapter.Items, page, "dvdchapter", 4, 3,
                     [](auto& o, int position) { o.Mode = static_cast<std::uint8_t>(position); });
    ReadOptionArrays(info.RecPriority.Items, page, "rec_priority", 4, 3, [](auto& o, int) {
        o.Mode = static_cast<std::uint8_t>(PriorityOfCaption(o.NameInfo));
    });
    // Priority modes come from the captions, so the current position maps to that caption's rank,
    // or to 4 for an unknown caption.
    SetFromPosition(info.RecPriority.Items, ReadNumber(page, "var rec_priority_current = "), item.RecPriority);
    ReadSwitchList(info.MagicChapter.Items, page, "magicchapter");
    SetFromPosition(info.MagicChapter.Items, ReadNumber(page, "var magicchapter_current = "), item.MagicChapter);
    ReadSwitchList(info.MuteChapter.Items, page, "mutechapter");
    SetFromPosition(info.MuteChapter.Items, ReadNumber(page, "var mutechapter_current = "), item.SilentCut);
    ReadSwitchList(info.CmChapter.Items, page, "cmchapter");
    SetFromPosition(info.CmChapter.Items, ReadNumber(page, "var cmchapter_current = "), item.CmChapter);
    ReadSwitchList(info.TitleLink.Items, page, "t_link", 5, 4);
    // The t_link markers have one blank more, and its current variable has two blanks before the
    // "=".
    SetFromPosition(info.TitleLink.Items, ReadNumber(page, "var t_link_current  = "), item.TitleLink);

    CopyTextBetween("var title_name = \"", "\"", page, item.Title);

    ReadCaptionList(info.Rate.Items, page, "vrate", [](const std::string& c) { return RdRateCodeOfCaption(c, true); });
    ReadCaptionList(info.Audio.Items, page, "amode", RdAudioCodeOfCaption);
    ReadCaptionList(info.Media.Items, page, "media", RdMediaCodeOfCaption);
    ReadCaptionList(info.Dvdr.Items, page, "dvdr", RdDvdrCodeOfCaption);
    ReadCaptionList(info.Aspect.Items, page, "aspect", RdAspectCodeOfCaption);
    ReadCaptionList(info.ChapterMultiVoice.Items, page, "mvchapter", RdOnOffCodeOfCaption);
    ReadCaptionList(info.LineVoice.Items, page, "lvoice", RdLineVoiceCodeOfCaption);

    SetFromPosition(info.DvdChapter.Items, ReadNumber(page, "var dvdchapter_current = "), item.DvdChChapter);
    CopyTextBetween("var title_detail = \"", "\";", page, item.Comment);
}

void TGetRdXD91::ReadMediaAndChannels(const std::string& page)
{
    TDataRdRecReserveInfo& info = *Info;
    TDataRdRecReserveItem& item = *RecReserveItem;
    // Both lists are rebuilt from this page.
    info.BCMedhia.Items.Clear();
    info.Channel.ClearItems();

    std::string texts, values;
    CopyTextBetween(TextMarker("bcmedia", 4), ");", page, texts);
    CopyTextBetween(ValueMarker("bcmedia", 3), ");", page, values);
    // Captions and values are read side by side; the medium list ends when the value array runs
    // out.
    while (!texts.empty()) {
        const std::string caption = NextQuoted(texts);
        const std::string value = NextLineValue(values);
        if (value.empty())
            break;
        auto* medium = info.BCMedhia.Items.Add();
        medium->NameInfo = caption;
        medium->Value = value;
        medium->Mode = static_cast<std::uint8_t>(MediumKindOfValue(value));
    }

    // Channel arrays for each broadcast kind, and each channel's mode is its kind. The kinds 1, 5,
    // 6 and 7 match those that MediumKindOfValue gives, which lets ItemsOfMode below find a
    // medium's channels.
    const struct { const char* name; int kind; } media[] = {
        {"uva", 1}, {"bsa", 2}, {"uvd", 5}, {"bsd", 6}, {"csd", 7}};
    for (const auto& m : media) {
        CopyTextBetween(TextMarker(std::string(m.name) + "_ch", 4), ");", page, texts);
        CopyTextBetween(ValueMarker(std::string(m.name) + "_ch", 3), ");", page, values);
        while (!texts.empty()) {
            const std::string caption = NextQuoted(texts);
            if (caption.empty())
                break;
            auto* channel = info.Channel.Items.Add();
            channel->NameList = caption;
            channel->NameInfo = caption;
            channel->Value = NextLineValue(values);
            channel->Mode = static_cast<std::uint8_t>(m.kind);
        }
    }

    // The line inputs l1_ch to l4_ch all take mode 3, the kind given to media values 2 to 4. Their
    // names are one byte shorter, so their markers have one blank more.
    for (int k = 1; k <= 4; ++k) {
        const std::string name = "l" + std::to_string(k) + "_ch";
        CopyTextBetween(TextMarker(name, 5), ");", page, texts);
        CopyTextBetween(ValueMarker(name, 4), ");", page, values);
        while (!texts.empty()) {
            const std::string caption = NextQuoted(texts);
            if (caption.empty())
                break;
            auto* channel = info.Channel.Items.Add();
            channel->NameInfo = caption;
            // Line-input values are read as quoted text rather than one per line.
            channel->Value = RemoveBytes(NextQuoted(values), ",\"");
            channel->Mode = 3;
        }
    }

    // The current medium value. When no medium has it, the item's channel is left as it was.
    CopyTextBetween("var recinfo_input_line = ", ";", page, item.BCMedhiaStr);
    const int medium = info.BCMedhia.Items.IndexOfValue(item.BCMedhiaStr);
    if (medium < 0)
        return;
    std::string number;
    CopyTextBetween("var recinfo_channel_no = ", ";", page, number);
    // Only the channels of the medium's kind are searched.
    const auto& channels = info.Channel.ItemsOfMode(info.BCMedhia.Items.GetItem(medium)->Mode);
    // The channel of exactly that number; else the first that begins with it.
    for (int i = 0; i < channels.Count(); ++i) {
        if (channels.GetItem(i)->Value == number) {
            item.ChannelStr = number;
            return;
        }
    }
    // Example: number "101" with channels "1011" and "1012" gives "1011". An empty number matches
    // the first channel.
    for (int i = 0; i < channels.Count(); ++i) {
        if (channels.GetItem(i)->Value.compare(0, number.size(), number) == 0) {
            item.ChannelStr = channels.GetItem(i)->Value;
            return;
        }
    }
}

// --- posting ---

void TGetRdXD91::StartAddRecReserve() { PostEntryForm(); }
void TGetRdXD91::StartChangeRecReserve() { PostEntryForm(); }

void TGetRdXD91::PostEntryForm()
{
    const TDataRdRecReserveItem& item = *RecReserveItem;
    // Without an option set every option field is left out.
    static const TDataRdRecReserveInfo empty;
    const TDataRdRecReserveInfo& lists = Info ? *Info : empty;
    // Maps an item mode to the value of the option in the list that has that mode; that value is
    // what the field sends.
    auto valueOf = [](const auto& list, int mode) { return list.Items.ValueOfMode(mode); };
    const auto& start = item.DateTime.DateTimeStart;
    const auto& stop = item.DateTime.DateTimeStop;

    FormFields.Clear();
    FormFields.WriteString("Decode", "S");
    FormFields.WriteString("bExec", item.Execution ? "ON" : "OFF");
    FormFields.WriteString("start_form", std::string());
    FormFields.WriteString("title_name", item.Title);
    FormFields.WriteString("detail", item.Comment);
    FormFields.WriteString("genre", RdGenreField(item, Info));
    FormFields.WriteString("enc_type", valueOf(lists.Encode, item.Encoder));
    FormFields.WriteString("channel_list", item.ChannelStr);
    FormFields.WriteString("broadcast", item.BCMedhiaStr);
    FormFields.WriteString("maiyoubi_type", start.Mode != 0 ? "1" : "0");
    FormFields.WriteString("date", RdDateField(item));
    FormFields.WriteString("start_hour", std::to_string(start.Hour));
    FormFields.WriteString("start_minute", std::to_string(start.Minute));
    FormFields.WriteString("end_hour", std::to_string(stop.Hour));
    FormFields.WriteString("end_minute", std::to_string(stop.Minute));
    FormFields.WriteString("disc", valueOf(lists.Media, item.RecMedia));
    FormFields.WriteString("folder", item.Folder);
    FormFields.WriteString("vrate", valueOf(lists.Rate, item.RecRate));
    FormFields.WriteString("amode", valueOf(lists.Audio, item.RecAudio));
    FormFields.WriteString("sport_ext", std::to_string(item.SportExt));
    FormFields.WriteString("title_link", valueOf(lists.TitleLink, item.TitleLink));
    FormFields.WriteString("auto_delete", item.AutoDel ? "254" : "0");
    FormFields.WriteString("dvdr", valueOf(lists.Dvdr, item.RecDvdr));
    FormFields.WriteString("lVoice", valueOf(lists.LineVoice, item.AudioLine));
    FormFields.WriteString("edge_left", "0");
    FormFields.WriteString("aspect", valueOf(lists.Aspect, item.Aspect));
    FormFields.WriteString("bDvdAutoChapter", valueOf(lists.DvdChapter, item.DvdChChapter));
    FormFields.WriteString("bVPerform", item.HighRateSaved ? "1" : "0");
    FormFields.WriteString("bAutoChapter", valueOf(lists.MuteChapter, item.SilentCut));
    FormFields.WriteString("rec_priority", valueOf(lists.RecPriority, item.RecPriority));
    FormFields.WriteString("MagicChapter", valueOf(lists.MagicChapter, item.MagicChapter));
    FormFields.WriteString("CM_Chapter", valueOf(lists.CmChapter, item.CmChapter));
    FormFields.WriteString("channel_no", item.ChannelStr);
    FormFields.WriteString("edge_left", "0");
    FormFields.WriteString("dtv_sid", "0");
    FormFields.WriteString("dtv_nid", "0");
    FormFields.WriteString("net_link", "0");
    FormFields.WriteString("add_ch_text", std::string());
    FormFields.WriteString("add_ch_value", std::string());
    FormFields.WriteString("sport_ext_submit", "1");
    FormFields.WriteString("title_link_submit", "1");
    FormFields.WriteString("end_form", "0");
    // The recorder needs a moment after the entry form was opened; the pause
    // blocks this thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Adding and changing both post this same form to entry.htm.
    HttpPost(PagePath("program", "entry.htm"));
}

void TGetRdXD91::StartDeleteRecReserve()
{
    FormFields.Clear();
    // FormFields is cleared, so no fields go with the delete request.
    HttpGet(PagePath("program", "delete.htm"));
}
