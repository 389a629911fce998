/*
 * Holds the plumbing shared by the listing fetchers. It reports events, reaches the model through
 * the owning schedule, holds the site address and reads and writes read-state sections. It also
 * counts failures and give-ups against a retry delay and splits one programme into episodes. The
 * read-state, channel and page-list steps do nothing here.
 */
#include "tv/GetTvStanderd.h"

#include "platform/Barrier.h"

#include <algorithm>
#include <vector>

#include "support/SjisUtil.h"
#include "support/StringListKey.h"
#include "support/TextCut.h"
#include "tv/DataTvScheduleItem.h"
#include "tv/GetTvModel.h"
#include "tv/GetTvReadItem.h"
#include "tv/GetTvSchedule.h"
#include "tv/GetTvText.h"

namespace {

// 1 to 4 digit characters, half- or full-width, and nothing else.
bool IsShortDigitRun(const std::string& text)
{
    int count = 0;
    // Stepping by KanjiCharSize makes a full-width digit count once. A two-character full-width
    // number passes, while five digits or an empty text fail.
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t size = KanjiCharSize(text, pos);
        if (!IsKanjiDigit(text.substr(pos, size)))
            return false;
        ++count;
        pos += size;
    }
    return count >= 1 && count <= 4;
}

}  // namespace

TGetTvStanderd::TGetTvStanderd() = default;
TGetTvStanderd::~TGetTvStanderd() = default;

bool TGetTvStanderd::LoadReadState(const TStringListKey&)
{
    return false;
}

bool TGetTvStanderd::SaveReadState(TStringListKey&)
{
    return false;
}

void TGetTvStanderd::SetChannel(const TDataTvChannel&) {}

void TGetTvStanderd::BuildPageList(const TDateTimeCtrl&, const TDateTimeCtrl&) {}

void TGetTvStanderd::DoError(int code)
{
    if (OnError)
        OnError(this, code);
}

void TGetTvStanderd::DoPageRead()
{
    // A handler that throws is reported; the fetcher still moves on to its
    // next page instead of stalling on this one.
    if (OnPageRead)
        platform::RunGuarded([this] { OnPageRead(this); });
}

void TGetTvStanderd::DoMessage(const std::string& text)
{
    if (OnMessage)
        OnMessage(this, text);
}

TGetTvModel* TGetTvStanderd::Model() const
{
    return Owner ? Owner->DM : nullptr;
}

bool TGetTvStanderd::StoreLoading() const
{
    TGetTvModel* model = Model();
    return model && model->IsLoading();
}

int TGetTvStanderd::ReadDay() const
{
    TGetTvModel* model = Model();
    int days = model ? model->GetReadDay() : 0;
    // Out-of-range settings are pulled in: 45 gives 31 and -3 gives 0; with no model the result is
    // 0.
    return std::clamp(days, 0, 31);
}

TDataTvChannel* TGetTvStanderd::ConfiguredChannel() const
{
    TGetTvModel* model = Model();
    return model ? &model->GetChannel() : nullptr;
}

void TGetTvStanderd::UseSite(TGetTvSite site)
{
    site_ = GetTvSiteAddress(site);
}

bool TGetTvStanderd::SiteReady()
{
    if (site_.Valid)
        return true;
    // A missing site is reported only the first time; later calls just return false.
    if (!siteReported_) {
        siteReported_ = true;
        FailureMessage();
        DoError(kTvErrorNoSite);
    }
    return false;
}

void TGetTvStanderd::LoadPages(const TStringListKey& file, const char* section, TGetTvReadItems& pages)
{
    if (const TStringListEx* lines = file.GetSection(section))
        pages.LoadFromStrings(*lines);
}

void TGetTvStanderd::SavePages(TStringListKey& file, const char* section, const TGetTvReadItems& pages)
{
    TStringListEx lines;
    pages.SaveToStrings(lines);
    file.SetSection(section, lines);
}

void TGetTvStanderd::RequestMessage(const TDateTimeCtrl& when, const std::string& tail)
{
    DoMessage(SourceName + "から" + MessageDateText(when) + tail + "を呼び出し");
}

void TGetTvStanderd::ReceiveMessage()
{
    DoMessage(SourceName + "のデータを受信");
}

void TGetTvStanderd::FailureMessage()
{
    DoMessage(SourceName + "のデータ受信に失敗");
}

bool TGetTvStanderd::RecordFailed(int code)
{
    FailureMessage();
    // Each failure starts a retry wait that runs nothing when it ends.
    retry_.Failed(nullptr);
    // Before kRecordAttempts failures of this record it is kept for another attempt (false). On
    // the last failure the count restarts for the next record and this record is given up (true).
    if (++recordFailures_ < kRecordAttempts)
        return false;
    recordFailures_ = 0;
    // RecordSucceeded clears this count, so only give-ups in a row add up. After kSiteGiveUps of
    // them the whole site is given up until RunStarted, and the pending wait is dropped.
    if (++recordsGivenUp_ >= kSiteGiveUps) {
        // A site down for a whole run would otherwise cost every record its
        // attempts and waits: hours for a week of pages.
        siteGivenUp_ = true;
        retry_.Cancel();
    }
    DoError(code);
    if (siteGivenUp_)
        DoError(kTvErrorSiteGivenUp);
    return true;
}

void TGetTvStanderd::RecordSucceeded()
{
    recordFailures_ = 0;
    recordsGivenUp_ = 0;
    retry_.Succeeded();
}

void TGetTvStanderd::RunStarted()
{
    // The retry delay is not reset here, so a new run after failures still waits as long as the
    // last failure set.
    recordFailures_ = 0;
    recordsGivenUp_ = 0;
    siteGivenUp_ = false;
}

// --- episode post-processing ---

void TGetTvStanderd::ExpandProgram(const TDataTvScheduleItem& p, TDataTvScheduleItems& batch)
{
    // Order matters: CheckTalkMax and SetEpisodeComments read the TalkNo values set by
    // SplitEpisodes, and DivideDuration divides by the final item count.
    SplitEpisodes(p, batch);
    CheckTalkMax(p, batch);
    SetEpisodeComments(p, batch);
    DivideDuration(p, batch);
}

void TGetTvStanderd::SplitEpisodes(const TDataTvScheduleItem& p, TDataTvScheduleItems& batch)
{
    std::vector<std::string> parts;
    KanjiSplitNumbers(p.Title, parts);
    // Fewer than two parts means no episode number, so the programme goes in unchanged as one
    // item.
    if (parts.size() < 2) {
        batch.Add()->Assign(p);
        return;
    }
    // Part 0 is the title and each later part is one episode. Example: parts {T, 3, 4} give two
    // items with TalkNo 3 and 4, both titled T.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        TDataTvScheduleItem* c = batch.Add();
        c->Assign(p);
        c->TalkNo = KanjiStrToIntDef(parts[i], 0);
        if (c->TalkNo == 1)
            c->Status.GetStatus(tsTalkFirst).Flag = true;
        c->Title = KanjiTrim(parts[0]);
    }
}

bool TGetTvStanderd::CheckTalkMax(const TDataTvScheduleItem& p, TDataTvScheduleItems& batch)
{
    std::string between, rest;
    if (!KanjiExtractBetween(p.Comment, {"／全", "【全"}, {"話】", "話"}, between, rest))
        return false;
    if (!IsShortDigitRun(between))
        return false;
    int total = KanjiStrToIntDef(between, 0);
    for (const auto& c : batch) {
        c->TalkMax = total;
        // Every item gets TalkMax, but only the item whose TalkNo equals the total gets the
        // last-episode flag.
        if (c->TalkNo == total)
            c->Status.GetStatus(tsTalkLast).Flag = true;
    }
    return true;
}

void TGetTvStanderd::SetEpisodeComments(const TDataTvScheduleItem& p, TDataTvScheduleItems& batch)
{
    if (batch.Count() <= 1)
        return;
    std::string rest = p.Comment;
    for (const auto& c : batch) {
        std::string tag = "#" + std::to_string(c->TalkNo);
        std::string line;
        // Each episode's line is taken out of rest. After the loop, rest holds the comment without
        // the episode lines and is appended to every item.
        ExtractTextBetween(tag, "\r\n", rest, line);
        c->Comment = tag + " " + KanjiTrim(line);
    }
    for (const auto& c : batch)
        c->Comment += "\r\n" + rest;
}

int TGetTvStanderd::DivideDuration(const TDataTvScheduleItem& p, TDataTvScheduleItems& batch)
{
    if (batch.Count() == 0)
        return 0;
    // This is integer division: 25 minutes over 2 items gives 12 each, starting at +0 and +12, so
    // the last minute is left out.
    int share = p.GetMinutes() / batch.Count();
    int i = 0;
    for (const auto& c : batch) {
        c->Start.Assign(p.Start);
        c->Start.IncMinute(i * share);
        c->Stop.Assign(c->Start);
        c->Stop.IncMinute(share);
        ++i;
    }
    return batch.Count();
}
