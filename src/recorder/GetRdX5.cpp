/*
 * Drives the X5-generation recorder's web pages for the step machine. The Start methods fill
 * FormFields and send a GET or POST, and the Receive methods parse the returned page.
 * StartFrameCheck reads the frame page from a fixed path to learn PageId, and every later step
 * builds its path from that id through PagePath, so the frame check must run first. The list read
 * turns each row's cell texts into codes through the option set Info. A detail read fills Info and
 * RecReserveItem from the entry page, and PostEntryForm posts RecReserveItem using Info's option
 * values. Also builds the mail command by filling placeholders in a template.
 */
#include "recorder/GetRdX5.h"

#include "recorder/RdPageText.h"
#include "support/SjisUtil.h"
#include "support/TextCut.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// The cursor cut of a repeated piece: empty (and s unchanged) once the start
// marker no longer occurs, so that text after the last piece is never taken
// for one.
std::string NextPiece(const std::string& startMarker, const std::string& endMarker, std::string& s)
{
    std::string value;
    if (ContainsText(s, startMarker))
        ExtractTextBetween(startMarker, endMarker, s, value);
    return value;
}

// The option texts of a select list: the section between the section
// markers, cut into options between the option markers until one comes
// back empty.
std::vector<std::string> OptionTexts(const std::string& page, const std::string& sectionStart,
                                     const std::string& sectionEnd, const std::string& optionStart,
                                     const std::string& optionEnd)
{
    std::vector<std::string> options;
    std::string section;
    // page is const, so only the section copy is used up: NextPiece cuts options off its front one
    // by one.
    CopyTextBetween(sectionStart, sectionEnd, page, section);
    while (true) {
        const std::string option = NextPiece(optionStart, optionEnd, section);
        // An option whose text between the markers is empty also ends the list, so options after
        // such an option are not read.
        if (option.empty())
            break;
        options.push_back(option);
    }
    return options;
}

std::string Caption(const std::string& option)
{
    std::string caption;
    // For an option text such as ' value="3">News</' the caption is "News", the text between the
    // first ">" and the next "<".
    CopyTextBetween(">", "<", option, caption);
    return caption;
}

std::string QuotedValue(const std::string& option)
{
    std::string value;
    CopyTextBetween("value=\"", "\"", option, value);
    return value;
}

// An unquoted value: the text after "value=" up to a blank or ">".
std::string BareValue(const std::string& option)
{
    // Example: ' value=12>Stereo</' gives at 1, from 7 (six characters past "value="), end at the
    // ">", so "12", then with blanks removed.
    const size_t at = FindText(option, "value=");
    if (at == std::string::npos)
        return std::string();
    const size_t from = at + 6;
    const size_t end = option.find_first_of(" >", from);
    return RdRemoveBlanks(option.substr(from, end == std::string::npos ? std::string::npos : end - from));
}

bool IsSelected(const std::string& text) { return ContainsText(text, " selected"); }

// word (ASCII) occurs in text in any letter case, at a character boundary.
bool ContainsNoCase(const std::string& text, const std::string& word)
{
    if (word.empty())
        return false;
    // i moves one whole character at a time (KanjiCharSize), and the loop bound keeps i + k inside
    // text.
    for (size_t i = 0; i + word.size() <= text.size(); i += KanjiCharSize(text, i)) {
        size_t k = 0;
        while (k < word.size() && std::tolower(static_cast<unsigned char>(text[i + k])) ==
                                      std::tolower(static_cast<unsigned char>(word[k])))
            ++k;
        if (k == word.size())
            return true;
    }
    return false;
}

// The medium kind of a channel value: "SP" in it CS (4), 100..120 BS
// analogue (2), 201..205 line input (3), else terrestrial analogue (1).
int ChannelKindOfValue(const std::string& value)
{
    // Examples: "SP3" gives 4, "105" gives 2, "203" gives 3; "8" and a text without a number
    // (RdTextToInt gives -1) give 1.
    if (ContainsText(value, "SP"))
        return 4;
    const int n = RdTextToInt(value, -1);
    if (n >= 100 && n <= 120)
        return 2;
    if (n >= 201 && n <= 205)
        return 3;
    return 1;
}

// The list's code for a cell text: the mode of the first option whose
// NameList is that text, 0 when none is.
template <class Items>
int ModeOfName(const Items& items, const std::string& text)
{
    // Example: a cell "XP" finds the first option named "XP" and takes its Mode; an unknown text
    // gives 0.
    const int i = items.IndexOfName(text);
    return i < 0 ? 0 : items.GetItem(i)->Mode;
}

// Fills a list from bare-valued options ("<OPTION value=x>caption</OPTION>"):
// NameList and NameInfo the caption, Mode by codeOf; gives the code of the
// last option marked selected, -1 when none is.
template <class Items, class CodeOf>
int ReadBareList(Items& items, const std::string& page, const std::string& section, CodeOf codeOf)
{
    items.Clear();
    int current = -1;
    for (const std::string& option : OptionTexts(page, section, "</SELECT>", "<OPTION", "OPTION>")) {
        auto* item = items.Add();
        item->NameInfo = Caption(option);
        item->NameList = item->NameInfo;
        item->Value = BareValue(option);
        // Mode is codeOf of the caption passed through RdCodeOrZero and narrowed to a byte; the
        // caption also serves as the list name.
        item->Mode = static_cast<std::uint8_t>(RdCodeOrZero(codeOf(item->NameInfo)));
        // When several options are marked, the last one's code is returned.
        if (IsSelected(option))
            current = item->Mode;
    }
    return current;
}

// The channel option (text between "<option" and "option>") is the current
// one: only the text after its value counts, a caption may hold anything.
bool IsSelectedChannel(const std::string& option)
{
    const std::string value = QuotedValue(option);
    const size_t at = FindText(option, "value=\"");
    // Example: ' value="12" selected>12ch</' has at 1 and value "12", so the test starts at
    // 1+7+2=10, the closing quote. Without a value attribute, the whole option is tested.
    return IsSelected(at == std::string::npos ? option : option.substr(at + 7 + value.size()));
}

std::string AsciiLower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The value attribute of a tag text: quoted (value="x") or bare (value=x,
// up to a blank or the tag's end).
std::string AttributeValue(const std::string& tag)
{
    const size_t at = FindText(tag, "value=");
    // A quote right after "value=" picks the quoted form; the at + 6 bound keeps the index inside
    // tag.
    if (at != std::string::npos && at + 6 < tag.size() && tag[at + 6] == '"')
        return QuotedValue(tag);
    return BareValue(tag);
}

// The current value of the entry form's control called name: the value of
// an <input name=... value=...>, or of the option of a <select name=...>
// marked " selected" ("" when none is). The name is matched whole, quoted
// or not; the letter case of the tag and option words does not matter.
// False when the page has no such control.
bool FormControlValue(const std::string& page, const std::string& name, std::string& value)
{
    value.clear();
    size_t at = std::string::npos;
    const std::string bare = "name=" + name;
    // An unquoted name must be followed by a blank or ">", so "name=date" is not taken from
    // "name=dates"; a non-matching hit moves the search past it.
    for (size_t from = 0;;) {
        const size_t hit = FindText(page, bare, from);
        if (hit == std::string::npos)
            break;
        const size_t after = hit + bare.size();
        if (after < page.size() && (page[after] == ' ' || page[after] == '>')) {
            at = hit;
            break;
        }
        from = after;
    }
    // The quoted form is looked for only when no unquoted one matched.
    if (at == std::string::npos)
        at = FindText(page, "name=\"" + name + "\"");
    if (at == std::string::npos)
        return false;
    // The tag runs from the nearest "<" before the name to the first ">" after it.
    const size_t open = page.rfind('<', at);
    const size_t close = page.find('>', at);
    if (open == std::string::npos || close == std::string::npos)
        return false;
    const std::string tag = page.substr(open, close - open + 1);
    const std::string lowerTag = AsciiLower(tag);
    // Tag words are compared in lower case, so "<INPUT" and "<Select" are both recognised.
    if (lowerTag.compare(0, 6, "<input") == 0) {
        value = AttributeValue(tag);
        return true;
    }
    if (lowerTag.compare(0, 7, "<select") != 0)
        return false;
    // Lowering ASCII letters keeps every byte's place and every lead byte,
    // so places found in the lowered text hold in the page.
    const std::string rest = page.substr(close + 1);
    const std::string lower = AsciiLower(rest);
    // When no "</select>" follows, end is npos, and options up to the end of the page are read.
    const size_t end = FindText(lower, "</select>");
    for (size_t from = 0;;) {
        const size_t option = FindText(lower, "<option", from);
        if (option == std::string::npos || option > end)
            break;
        // Positions found in the lowered text are used on rest unchanged (see the comment above).
        const size_t optionEnd = rest.find('>', option);
        if (optionEnd == std::string::npos)
            break;
        const std::string optionTag = rest.substr(option, optionEnd - option + 1);
        // The last option marked " selected" gives the value; with none, value stays "" and true
        // is still returned.
        if (ContainsText(AsciiLower(optionTag), " selected"))
            value = AttributeValue(optionTag);
        from = optionEnd + 1;
    }
    return true;
}

// -1 both when the control is missing and when its value holds no number.
int FormControlNumber(const std::string& page, const std::string& name)
{
    std::string value;
    if (!FormControlValue(page, name, value))
        return -1;
    return RdTextToInt(value, -1);
}

// Used both to tell an entry page at all (ReadShownEntry) and to find the title input.
const char* const kTitleMarker = "<input style=\"WIDTH: 405px\" type=text name=title_name ";

std::string EntryTitle(const std::string& page)
{
    std::string section, title;
    CopyTextBetween(kTitleMarker, "</TD>", page, section);
    // The title is the quoted value inside the section that ends at the cell's "</TD>".
    CopyTextBetween("value=\"", "\"", section, title);
    return title;
}

std::string RowNumberText(int n)
{
    // Examples: 1 gives "1", 9 gives "9", 10 gives "10", 123 gives "23". The three-byte buffer
    // holds two digits and the terminator.
    if (n < 10)
        return std::to_string(n);
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02d", n % 100);
    return digits;
}

std::string Format(const char* format, int a, int b, int c = 0)
{
    char text[64];
    // c defaults to 0 so two-value formats can be passed, and snprintf ignores the unused
    // argument. Longer results are cut at 63 characters.
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

}  // namespace

// --- steps ---

std::vector<std::uint8_t> TGetRdX5::OperationSteps(TRdOperation operation) const
{
    // X5 selects an entry by its list position, through the rsSelectReserve step.
    return WebOperationSteps(operation, rsSelectReserve);
}

std::string TGetRdX5::PagePath(const std::string& page) const
{
    // Example: PageId 3 and "program.htm" give "/program/3/program.htm".
    return "/program/" + std::to_string(PageId) + "/" + page;
}

void TGetRdX5::StartFrameCheck()
{
    // PageId is not known yet, so the frame page has a fixed path.
    FormFields.Clear();
    HttpGet("/program/b_prgrm.htm");
}

void TGetRdX5::ReceiveFrameCheck(const std::string& page)
{
    std::string s = page;
    // The two skips move the cursor to the "sub" frame, so the id is taken from that frame's src
    // and not from an earlier frame.
    SkipPastText(" scrolling=\"no\">", s);
    SkipPastText("\"sub\"", s);
    std::string id;
    ExtractTextBetween("<frame src=\"/program/", "/program.htm", s, id);
    // Example: '<frame src="/program/17/program.htm"' gives 17. Without a number, PageId becomes
    // 0.
    PageId = RdTextToInt(id, 0);
}

void TGetRdX5::StartRecReserveList()
{
    FormFields.Clear();
    HttpGet(PagePath("program.htm"));
}

void TGetRdX5::ReceiveRecReserveList(const std::string& page)
{
    auto rowMarker = [](int n) {
        // Example: n=1 gives '...class="text">1</td>'; n=12 gives '...>12</td>' (see
        // RowNumberText).
        return "valign=\"middle\" width=\"18\" class=\"text\">" + RowNumberText(n) + "</td>";
    };
    // A list page always holds row 1, filled or "---": a page without it (a
    // busy notice, an error page) is no list and leaves the list as it was.
    if (!ContainsText(page, rowMarker(1))) {
        PageNotUsable();
        return;
    }
    // Cleared only after the row 1 check, so a page that is no list never empties the list.
    ClearRecReserve();
    std::string cursor = page;
    for (int n = 1;; ++n) {
        // The list ends at the first row number that the page does not hold.
        if (SkipPastText(rowMarker(n), cursor) == 0)
            break;
        // A row that is "---" or without a channel ends the list, so later rows are not read.
        if (!ParseListRow(cursor))
            break;
    }
}

void TGetRdX5::AddListRow(bool execution, const std::string& title, const std::string& channel, std::string& cells,
                          int iconEncoder)
{
    // The five cells after the channel, in page order: date, time, medium, rate, audio.
    const std::string dateText = RdNextCellText(cells);
    const std::string timeText = RdNextCellText(cells);
    const std::string mediaText = RdNextCellText(cells);
    const std::string rateText = RdNextCellText(cells);
    const std::string audioText = RdNextCellText(cells);
    auto item = std::make_unique<TDataRdRecReserveItem>();
    item->Execution = execution;
    item->Title = RdRemoveBr(title);
    item->Channel = channel;
    RdSetListDates(*item, dateText);
    // The time cell is read as "hh:mm-hh:mm". For "21:00-22:30" the positions 1, 4, 7 and 10 give
    // 21, 00, 22 and 30.
    item->DateTime.DateTimeStart.Hour = RdNumberAt(timeText, 1, 2);
    item->DateTime.DateTimeStart.Minute = RdNumberAt(timeText, 4, 2);
    item->DateTime.DateTimeStop.Hour = RdNumberAt(timeText, 7, 2);
    item->DateTime.DateTimeStop.Minute = RdNumberAt(timeText, 10, 2);
    // Without an option set, medium, rate and audio keep the new item's defaults.
    if (Info) {
        item->RecMedia = static_cast<TRdMediaMode>(ModeOfName(Info->Media.Items, mediaText));
        item->RecRate = static_cast<TRdRateMode>(ModeOfName(Info->Rate.Items, rateText));
        item->RecAudio = static_cast<TRdAudioMode>(ModeOfName(Info->Audio.Items, audioText));
    }
    // Without an encoder icon the fifth cell tells the encoder.
    const int encoderNumber = iconEncoder >= 0 ? iconEncoder : RdTextToInt(audioText, -1);
    // Example: icon "act_R2.gif" gives 2, so Encoder 1; icon 1, 0 or any other number gives
    // Encoder 0.
    item->Encoder = static_cast<TRdEncodeMode>(encoderNumber == 2 ? 1 : 0);
    AddToRecReserve(std::move(item));
}

bool TGetRdX5::ParseListRow(const std::string& rowText)
{
    std::string r = rowText;
    if (r.empty())
        return false;
    std::string check, title, icon;
    // A "check_on.gif" icon marks the entry as set to run; anything else is read as not executing.
    ExtractTextBetween("/img/parts/check_", ".gif", r, check);
    SkipPastText("b_proginfo.htm", r);
    ExtractTextBetween(">", "</a></td>", r, title);
    ExtractTextBetween("/act_R", ".gif", r, icon);
    const std::string channel = RdNextCellText(r);
    if (channel == "---" || channel.empty())
        return false;
    // max(0, ...) makes a row without an encoder icon give 0, never -1, so X5 rows never fall back
    // to the audio cell.
    AddListRow(check == "on", title, channel, r, std::max(0, RdTextToInt(icon, 0)));
    return true;
}

bool TGetRdH1::ParseListRow(const std::string& rowText)
{
    std::string r = rowText;
    if (r.empty())
        return false;
    std::string check, title, cell, channel;
    ExtractTextBetween("/img/parts/check_", ".gif", r, check);
    SkipPastText("b_proginfo.htm", r);
    // This page uses upper-case tags, and the channel is the text of the first cell after the
    // title.
    ExtractTextBetween(">", "</A></TD>", r, title);
    ExtractTextBetween("<TD", "/td>", r, cell);
    CopyTextBetween(">", "<", cell, channel);
    if (channel == "---" || channel.empty())
        return false;
    // -1 tells AddListRow that no encoder icon exists, so the fifth (audio) cell gives the
    // encoder.
    AddListRow(check == "on", title, channel, r, -1);
    return true;
}

void TGetRdX5::StartSelectReserve()
{
    FormFields.Clear();
    // The entry's list position goes as the bare query value of the select page.
    FormFields.Add(std::to_string(ReserveIndex));
    HttpGet(PagePath("b_proginfo.htm"));
}

void TGetRdX5::StartRecReserveDetail()
{
    FormFields.Clear();
    // Detail read and entry form request the same page; only the detail step parses it here.
    HttpGet(PagePath("proginfo.htm"));
}

void TGetRdX5::StartOpenEntryForm()
{
    FormFields.Clear();
    HttpGet(PagePath("proginfo.htm"));
}

// --- the entry page ---

void TGetRdX5::ReceiveRecReserveDetail(const std::string& page)
{
    // The option lists are read only when there is an option set; title and comment are always
    // read into RecReserveItem, which must exist.
    if (Info) {
        ReadSelectLists(page);
        ReadEncoder(page);
        ReadFolders(page);
    }
    TDataRdRecReserveItem& item = *RecReserveItem;
    item.Title = EntryTitle(page);
    std::string section;
    CopyTextBetween("<textarea name=detail", "</p>", page, section);
    item.Comment.clear();
    // The comment is the text between the script's end and the next "<" inside the detail text
    // area; it stays empty when neither line end form is present.
    if (ContainsText(section, "</SCRIPT>\r\n"))
        CopyTextBetween("</SCRIPT>\r\n", "<", section, item.Comment);
    else   // a page sent with bare line feeds
        CopyTextBetween("</SCRIPT>\n", "<", section, item.Comment);
}

TRdShownEntry TGetRdX5::ReadShownEntry(const std::string& page) const
{
    TRdShownEntry shown;
    // The title input marks an entry page, so a busy or error page gives IsEntryPage false.
    shown.IsEntryPage = ContainsText(page, kTitleMarker);
    shown.Title = EntryTitle(page);
    shown.ShowsSchedule = true;
    std::string date;
    // Without a date control, or with an empty one, Mode stays -1 and the date stays 0.
    if (FormControlValue(page, "date", date) && !date.empty()) {
        const int repeat = RdRepeatModeOfDateField(date);
        // A repeat mode above 0 is kept as the mode; otherwise the mode is 0 and the field is read
        // as "YYYY/MM/DD" at positions 1, 6 and 9.
        shown.Mode = repeat > 0 ? repeat : 0;
        if (repeat <= 0) {
            shown.Year = RdNumberAt(date, 1, 4);
            shown.Month = RdNumberAt(date, 6, 2);
            shown.Day = RdNumberAt(date, 9, 2);
        }
    }
    // Each time is -1 when its control is missing or not a number.
    shown.StartHour = FormControlNumber(page, "start_hour");
    shown.StartMinute = FormControlNumber(page, "start_minute");
    shown.StopHour = FormControlNumber(page, "end_hour");
    shown.StopMinute = FormControlNumber(page, "end_minute");
    shown.ShowsChannel = true;
    // The channel is given blank-free, as the list page shows it; it stays empty when no option is
    // marked.
    for (const std::string& option : OptionTexts(page, "name=channel>", "</select>", "<option", "option>"))
        if (IsSelectedChannel(option))
            shown.Channel = RdRemoveBlanks(Caption(option));
    return shown;
}

void TGetRdX5::ReadSelectLists(const std::string& page)
{
    TDataRdRecReserveItem& item = *RecReserveItem;
    TDataRdRecReserveInfo& info = *Info;

    info.Genre.Items.Clear();
    for (const std::string& option : OptionTexts(page, " name=genre>", "</select>", "<option", "/option>")) {
        auto* o = info.Genre.Items.Add();
        o->NameInfo = Caption(option);
        o->Value = QuotedValue(option);
        o->Mode = static_cast<std::uint8_t>(RdGenreOfCaption(o->NameInfo));
        if (IsSelected(option))
            item.Genre = RdTextToInt(o->Value, 0);
    }

    info.Channel.ClearItems();
    for (const std::string& option : OptionTexts(page, "name=channel>", "</select>", "<option", "option>")) {
        auto* o = info.Channel.Items.Add();
        const std::string value = QuotedValue(option);
        o->Value = RdRemoveBlanks(value);
        o->NameInfo = Caption(option);
        o->NameList = RdRemoveBlanks(o->NameInfo);
        // Mode holds the channel's medium kind from its value, not a position.
        o->Mode = static_cast<std::uint8_t>(ChannelKindOfValue(o->Value));
        if (IsSelectedChannel(option))
            item.ChannelStr = o->Value;
    }

    info.Rate.Items.Clear();
    for (const std::string& option : OptionTexts(page, " name=\"vrate\"", "</select>", "<option", "option>")) {
        auto* o = info.Rate.Items.Add();
        o->Value = RdRemoveBlanks(QuotedValue(option));
        o->NameInfo = Caption(option);
        o->NameList = o->NameInfo;
        o->Mode = static_cast<std::uint8_t>(RdCodeOrZero(RdRateCodeOfCaption(o->NameInfo, false)));
        if (IsSelected(option))
            item.RecRate = o->Mode;
    }

    int current = ReadBareList(info.Audio.Items, page, " name=amode", RdAudioCodeOfCaption);
    // -1 means no option was marked, and the item's current setting is kept; the same holds for
    // the lists below.
    if (current >= 0)
        item.RecAudio = static_cast<TRdAudioMode>(current);
    current = ReadBareList(info.Media.Items, page, " name=disc", RdMediaCodeOfCaption);
    if (current >= 0)
        item.RecMedia = static_cast<TRdMediaMode>(current);

    info.Dvdr.Items.Clear();
    for (const std::string& option : OptionTexts(page, " name=dvdr", "</select>", "<option", "option>")) {
        auto* o = info.Dvdr.Items.Add();
        std::string attributes;
        // The value is the first quoted text after "value", up to the tag's ">".
        CopyTextBetween("value", ">", option, attributes);
        CopyTextBetween("\"", "\"", attributes, o->Value);
        o->NameInfo = RdTrimControls(Caption(option));
        o->NameList = o->NameInfo;
        o->Mode = static_cast<std::uint8_t>(RdCodeOrZero(RdDvdrCodeOfCaption(o->NameInfo)));
        if (IsSelected(option))
            item.RecDvdr = o->Mode;
    }

    current = ReadBareList(info.Aspect.Items, page, " name=aspect", RdAspectCodeOfCaption);
    if (current >= 0)
        item.Aspect = static_cast<TRdAspectMode>(current);
    current = ReadBareList(info.ChapterMultiVoice.Items, page, " name=bAudioAutoChapter", RdOnOffCodeOfCaption);
    if (current >= 0)
        item.ChapterMultiVoice = static_cast<TRdOnOff>(current);
    current = ReadBareList(info.LineVoice.Items, page, " name=lVoice", RdLineVoiceCodeOfCaption);
    if (current >= 0)
        item.AudioLine = static_cast<TRdLineVoiceMode>(current);

    info.DvdChapter.Items.Clear();
    int position = 0;
    for (const std::string& option :
         OptionTexts(page, " name=bDvdAutoChapter>", "</SELECT>", "<OPTION", "/OPTION>")) {
        auto* o = info.DvdChapter.Items.Add();
        o->NameInfo = Caption(option);
        o->Value = QuotedValue(option);
        // Chapter modes are the options' 0-based positions, not codes read from their captions.
        o->Mode = static_cast<std::uint8_t>(position);
        if (IsSelected(option))
            item.DvdChChapter = o->Mode;
        ++position;
    }
}

void TGetRdX5::ReadEncoder(const std::string& page)
{
    // The encoder choices come from the model definition, not from the page; the page only tells
    // which one is current.
    Info->Encode.Items.Assign(Define.Encode.Items);
    std::string section;
    CopyTextBetween(" name=enc_type", "</P>", page, section);
    int last = -1;
    int checked = -1;
    while (true) {
        const std::string piece = NextPiece(" value", ">", section);
        if (piece.empty())
            break;
        std::string number;
        CopyTextBetween("\"", "\"", piece, number);
        // Values "1" and "2" give encoders 0 and 1. A piece without a number counts as 1, and
        // other numbers are skipped.
        const int n = RdTextToInt(number, 1);
        if (n != 1 && n != 2)
            continue;
        last = n - 1;
        if (ContainsNoCase(piece, "checked"))
            checked = n - 1;
    }
    // The radio button the page marks as chosen; the last one when none is.
    const int encoder = checked >= 0 ? checked : last;
    if (encoder >= 0)
        RecReserveItem->Encoder = static_cast<TRdEncodeMode>(encoder);
}

void TGetRdX5::ReadFolders(const std::string& page)
{
    Info->Folder.Items.Clear();
    std::string script, block;
    CopyTextBetween("function setFolder(code){", "</script>", page, script);
    // The hard disk's folders: the block up to the "}" that ends its line,
    // in a page with CR LF line ends or with bare LF.
    const std::string blockStart = "if (code==\"0\"){";
    const size_t start = FindText(script, blockStart);
    if (start != std::string::npos) {
        const size_t from = start + blockStart.size();
        // FindText gives npos when a form is absent, and npos is the largest size_t, so min picks
        // the line end that exists.
        const size_t end = std::min(FindText(script, "}\r", from), FindText(script, "}\n", from));
        block = script.substr(from, end == std::string::npos ? std::string::npos : end - from);
    }
    while (true) {
        const std::string caption = NextPiece("].text=\"", "\"", block);
        if (caption.empty())
            break;
        // Captions and values are taken in pairs. A value missing after its caption is read as
        // empty.
        const std::string value = NextPiece(".value=\"", "\"", block);
        auto* folder = Info->Folder.Items.Add();
        folder->NameInfo = caption;
        folder->Value = value;
    }
    std::string onLoad;
    CopyTextBetween("function onLoadFolder(){", "}", page, onLoad);
    // The current folder is the value onLoadFolder compares against.
    CopyTextBetween(".value==\"", "\"", onLoad, RecReserveItem->Folder);
}

// --- posting ---

void TGetRdX5::StartAddRecReserve() { PostEntryForm(); }
void TGetRdX5::StartChangeRecReserve() { PostEntryForm(); }

void TGetRdX5::PostEntryForm()
{
    const TDataRdRecReserveItem& item = *RecReserveItem;
    const TDataRdRecReserveInfo* info = Info;
    // Without an option set every option field is left out.
    static const TDataRdRecReserveInfo empty;
    const TDataRdRecReserveInfo& lists = info ? *info : empty;
    // Each option field posts the value the option set gives for the item's mode.
    auto valueOf = [](const auto& list, int mode) { return list.Items.ValueOfMode(mode); };
    const auto& start = item.DateTime.DateTimeStart;
    const auto& stop = item.DateTime.DateTimeStop;

    FormFields.Clear();
    FormFields.WriteString("Decode", "S");
    FormFields.WriteString("bExec", item.Execution ? "ON" : "OFF");
    FormFields.WriteString("title_name", item.Title);
    // RdGenreField is given the option set itself, which may be null.
    FormFields.WriteString("genre", RdGenreField(item, info));
    FormFields.WriteString("channel", item.ChannelStr);
    FormFields.WriteString("date", RdDateField(item));
    FormFields.WriteString("start_hour", std::to_string(start.Hour));
    FormFields.WriteString("start_minute", std::to_string(start.Minute));
    // The encoder values come from the list ReadEncoder copied from the model definition.
    FormFields.WriteString("enc_type", valueOf(lists.Encode, item.Encoder));
    FormFields.WriteString("end_hour", std::to_string(stop.Hour));
    FormFields.WriteString("end_minute", std::to_string(stop.Minute));
    FormFields.WriteString("disc", valueOf(lists.Media, item.RecMedia));
    FormFields.WriteString("vrate", valueOf(lists.Rate, item.RecRate));
    FormFields.WriteString("amode", valueOf(lists.Audio, item.RecAudio));
    FormFields.WriteString("gcode_name", std::string());
    FormFields.WriteString("dvdr", valueOf(lists.Dvdr, item.RecDvdr));
    FormFields.WriteString("aspect", valueOf(lists.Aspect, item.Aspect));
    FormFields.WriteString("bVPerform", item.HighRateSaved ? "1" : "0");
    // Example: SilentCut 1 posts "2", 0 posts "0".
    FormFields.WriteString("bAutoChapter", std::to_string(item.SilentCut * 2));
    FormFields.WriteString("bAudioAutoChapter", valueOf(lists.ChapterMultiVoice, item.ChapterMultiVoice));
    FormFields.WriteString("folder", item.Folder);
    FormFields.WriteString("bDvdAutoChapter", valueOf(lists.DvdChapter, item.DvdChChapter));
    FormFields.WriteString("lVoice", valueOf(lists.LineVoice, item.AudioLine));
    FormFields.WriteString("detail", item.Comment);
    // Fixed fields of the form, posted as "0" each time.
    FormFields.WriteString("dtv_sid", "0");
    FormFields.WriteString("dtv_nid", "0");
    FormFields.WriteString("net_link", "0");
    FormFields.WriteString("end_form", "0");
    HttpPost(PagePath("entry.htm"));
}

void TGetRdX5::StartDeleteRecReserve()
{
    FormFields.Clear();
    // A bare GET; it deletes the entry the preceding select step chose.
    HttpGet(PagePath("delete.htm"));
}

// --- the mail command ---

void TGetRdX5::MakeMailCommand(const TDataRdRecReserveItem& item, std::string& text)
{
    // The template is Config.MailMessage, filled by RdMailCommand.
    text = RdMailCommand(Config.MailMessage, Config.MailPassword, item);
}

std::string RdMailCommand(const std::string& templateText, const std::string& mailPassword,
                          const TDataRdRecReserveItem& item)
{
    const auto& start = item.DateTime.DateTimeStart;
    const auto& stop = item.DateTime.DateTimeStop;
    const std::pair<std::string, std::string> fills[] = {
        {"%pass", mailPassword},
        {"%date", Format("%4.4d%2.2d%2.2d", start.Year, start.Month, start.Day)},
        {"%time1", Format("%2.2d%2.2d", start.Hour, start.Minute)},
        {"%time2", Format("%2.2d%2.2d", stop.Hour, stop.Minute)},
        {"%ch", item.Channel.empty() ? item.ChannelStr : item.Channel},
        {"%rate", RateMailCode(item.RecRate)},
        {"%audio", AudioMailCode(item.RecAudio)},
    };
    // The first place of each placeholder in the template, in template order.
    struct TPlace {
        size_t At;
        const std::pair<std::string, std::string>* Fill;
    };
    std::vector<TPlace> places;
    for (const auto& fill : fills) {
        // Only the first occurrence of each placeholder is found and replaced; later repeats stay
        // in the text.
        const size_t at = FindText(templateText, fill.first);
        if (at != std::string::npos)
            places.push_back({at, &fill});
    }
    // Sorting by place lets the text be built in one pass from left to right.
    std::sort(places.begin(), places.end(), [](const TPlace& a, const TPlace& b) { return a.At < b.At; });
    std::string text;
    size_t from = 0;
    for (const TPlace& place : places) {
        if (place.At < from)
            continue;   // placeholders never overlap; kept for safety
        // Example: template "T%time1 C%ch" with start 9:05 and channel "8": "T", then "0905" (from
        // becomes 7), then " C" and "8" (from becomes 12), giving "T0905 C8".
        text.append(templateText, from, place.At - from);
        text += place.Fill->second;
        from = place.At + place.Fill->first.size();
    }
    // The template after the last replaced placeholder is copied unchanged.
    text.append(templateText, from, std::string::npos);
    return text;
}
