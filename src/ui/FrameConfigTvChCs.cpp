/*
 * Serves both SkyPerfecTV! kinds, with the differences held in a TConfigTvChSkyKind. Reload starts
 * the service-list fetch and the grid fetch together; each reply sets its flag and merges, and
 * TryFinish rebuilds the candidates once both are in, then fills the genres, lists them and writes
 * the cache. The first failure ends the wait and lists whatever the candidates hold. A checked row
 * adds the candidate to Channel or marks it visible; an unchecked row deletes it.
 */
#include "ui/FrameConfigTvChCs.h"
#include "ui/UiKit.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStackedWidget>

#include <algorithm>

#include "platform/Cp932.h"

namespace {

// The first genre entry, standing for no filter.
const char kAllGenres[] = "すべて表示";

std::unique_ptr<TGetTvChCs> MakeCs()
{
    return std::make_unique<TGetTvChCs>();
}

std::unique_ptr<TGetTvChCs> MakeCs110()
{
    return std::make_unique<TGetTvChCs110>();
}

}  // namespace

// Each kind gives its list fetcher, merge, grid kind, table lookup, cache name and bar maximum.
const TConfigTvChSkyKind TFrameConfigTvChCs::kCs = {
    MakeCs, &TDataTvChannelItems::MergeCs, 1, &TDataTvChannelItems::IndexOfCsChannelEx, "tmp_ChSkyPerfect.ini", 13};
const TConfigTvChSkyKind TFrameConfigTvChCs::kCs110 = {
    MakeCs110, &TDataTvChannelItems::MergeCs110, 2, &TDataTvChannelItems::IndexOfCs110ChannelEx,
    "tmp_ChSkyPerfect110.ini", 10};

// The kind is held by reference, so it must outlive the page; kCs and kCs110 are static.
TFrameConfigTvChCs::TFrameConfigTvChCs(const TConfigTvChSkyKind& kind, QWidget* parent)
    : TFrameConfigTvChSatPage(kind.CacheName, kind.BarMax, true, parent),
      ListFetcher(kind.MakeListFetcher()),
      kind_(kind)
{
    ListFetcher->OnDone = ui::Guarded([this](TGetTvListFetcher*) { ListFetched(); });
    ListFetcher->OnError = ui::Guarded([this](TGetTvListFetcher*) { FetchFailed(); });
    GridFetcher.OnDone = ui::Guarded([this](TGetTvListFetcher*) { GridFetched(); });
    GridFetcher.OnError = ui::Guarded([this](TGetTvListFetcher*) { FetchFailed(); });
    FollowPages(GridFetcher);
    // currentIndexChanged also fires on programmatic changes, so FillGenres blocks it while
    // refilling.
    connect(CBoxGenre, qOverload<int>(&QComboBox::currentIndexChanged), this,
            ui::Guarded([this](int index) { GenreChosen(index); }));
    OnItemChecked(ChkLBoxCh, [this](QListWidgetItem* item) { StationChecked(item); });
}

TFrameConfigTvChCs::~TFrameConfigTvChCs()
{
    QuietWidgets();
}

void TFrameConfigTvChCs::Load()
{
    if (ReadCache(Candidates)) {
        FillGenres();
        ShowList();
        ShowSheet(TabSheetCh);
    } else {
        Reload();
    }
}

void TFrameConfigTvChCs::Reload()
{
    BeginReload(GridFetcher);
    // Both flags are cleared so both fetches must answer again before TryFinish goes on.
    GridDone = false;
    ListDone = false;
    ListFetcher->Request();
    GridFetcher.RequestKind(kind_.GridKind);
}

void TFrameConfigTvChCs::ListFetched()
{
    if (!waiting_)
        return;
    ListDone = true;
    (Candidates.Items.*kind_.Merge)(ListFetcher->Items);
    TryFinish();
}

void TFrameConfigTvChCs::GridFetched()
{
    if (!waiting_)
        return;
    GridDone = true;
    Candidates.Items.MergeTvGuide(GridFetcher.Items);
    TryFinish();
}

void TFrameConfigTvChCs::TryFinish()
{
    if (!GridDone || !ListDone)
        return;
    waiting_ = false;
    // The same candidates in the same order whichever list came first: the
    // service's list, then the grid's.
    Candidates.Items.Clear();
    (Candidates.Items.*kind_.Merge)(ListFetcher->Items);
    Candidates.Items.MergeTvGuide(GridFetcher.Items);
    FillGenres();
    ShowList();
    ShowSheet(TabSheetCh);
    WriteCache(Candidates);
}

void TFrameConfigTvChCs::FetchFailed()
{
    // The first failure ends the wait; what the other fetch brings later is
    // not taken.
    if (!waiting_)
        return;
    waiting_ = false;
    PostWarning(kFetchErrorText);
    FillGenres();
    ShowList();
    ShowSheet(TabSheetCh);
}

void TFrameConfigTvChCs::FillGenres()
{
    genres_.clear();
    genres_.push_back(kAllGenres);
    for (const auto& c : Candidates.Items) {
        const std::string& g = c->GenreName;
        // The search starts after index 0, so a genre spelled like the all entry still gets a row
        // of its own; genres A, B, A give [all, A, B].
        if (std::find(genres_.begin() + 1, genres_.end(), g) == genres_.end())
            genres_.push_back(g);
    }
    QSignalBlocker block(CBoxGenre);
    CBoxGenre->clear();
    for (const std::string& g : genres_)
        CBoxGenre->addItem(platform::ToQString(g));
    // Selecting row 0 with signals blocked does not list anything; callers call ShowList next.
    CBoxGenre->setCurrentIndex(0);
}

void TFrameConfigTvChCs::GenreChosen(int index)
{
    if (index < 0 || index >= static_cast<int>(genres_.size()))
        return;
    if (index == 0)
        ShowList();
    else
        ShowList(&genres_[static_cast<size_t>(index)]);
}

void TFrameConfigTvChCs::ShowList(const std::string* genre)
{
    // A null or empty genre lists every candidate.
    bool all = !genre || genre->empty();
    QSignalBlocker block(ChkLBoxCh);
    ChkLBoxCh->clear();
    for (int i = 0; i < Candidates.Items.Count(); ++i) {
        const TDataTvChannelItem& c = *Candidates.Items.GetItem(i);
        if (!all && c.GenreName != *genre)
            continue;
        // A row is checked only when the table holds the station and it is visible; without
        // Channel every row is unchecked.
        int t = Channel ? (Channel->Items.*kind_.StandsFor)(c) : -1;
        bool checked = t >= 0 && Channel->Items.GetItem(t)->Visible;
        // The candidate index i is the row's key, so StationChecked finds the candidate even in a
        // filtered list.
        AddCheckRow(ChkLBoxCh, c.Name, checked, i);
    }
}

void TFrameConfigTvChCs::StationChecked(QListWidgetItem* item)
{
    int key = RowKey(item);
    // Without a table, or with a key outside the candidates, the check is ignored.
    if (!Channel || key < 0 || key >= Candidates.Items.Count())
        return;
    const TDataTvChannelItem& c = *Candidates.Items.GetItem(key);
    int t = (Channel->Items.*kind_.StandsFor)(c);
    // Unchecking deletes the table's station; checking adds a visible copy when it is absent, and
    // otherwise makes the existing one visible.
    if (!RowChecked(item)) {
        if (t >= 0)
            Channel->Items.Delete(t);
    } else if (t < 0) {
        TDataTvChannelItem* added = Channel->Items.Add();
        added->Assign(c);
        added->Visible = true;
    } else {
        Channel->Items.GetItem(t)->Visible = true;
    }
    Changed();
}
