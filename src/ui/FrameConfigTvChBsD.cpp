/*
 * The BS digital page takes its candidates from its cache when that reads, and otherwise fetches
 * the grid of kind 3. A finished fetch merges into the candidates, lists them and rewrites the
 * cache; a failed one warns and lists what the candidates already hold.
 */
#include "ui/FrameConfigTvChBsD.h"
#include "ui/UiKit.h"

TFrameConfigTvChBsD::TFrameConfigTvChBsD(QWidget* parent)
    : TFrameConfigTvChSatPage("tmp_ChBsDigital.ini", 3, false, parent)
{
    FollowPages(Fetcher);
    Fetcher.OnDone = ui::Guarded([this](TGetTvListFetcher*) { FetchDone(); });
    Fetcher.OnError = ui::Guarded([this](TGetTvListFetcher*) { FetchFailed(); });
    OnItemChecked(ChkLBoxCh, [this](QListWidgetItem* item) { CandidateChecked(item, Candidates, &Fetcher.Items); });
}

TFrameConfigTvChBsD::~TFrameConfigTvChBsD()
{
    QuietWidgets();
}

void TFrameConfigTvChBsD::Load()
{
    if (ReadCache(Candidates)) {
        ShowList();
        ShowSheet(TabSheetCh);
    } else {
        Reload();
    }
}

void TFrameConfigTvChBsD::Reload()
{
    BeginReload(Fetcher);
    Fetcher.RequestKind(3);
}

void TFrameConfigTvChBsD::FetchDone()
{
    // Replies arriving after the wait has ended are ignored.
    if (!waiting_)
        return;
    waiting_ = false;
    Candidates.Items.MergeTvGuide(Fetcher.Items);
    ShowList();
    ShowSheet(TabSheetCh);
    WriteCache(Candidates);
}

void TFrameConfigTvChBsD::FetchFailed()
{
    if (!waiting_)
        return;
    waiting_ = false;
    // The cache is not written on failure.
    PostWarning(kFetchErrorText);
    ShowList();
    ShowSheet(TabSheetCh);
}

void TFrameConfigTvChBsD::ShowList()
{
    ListCandidates(Candidates, tcmBsDigital);
}
