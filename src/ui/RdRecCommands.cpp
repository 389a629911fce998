/*
 * Carries out delete, change and booking of reservations for several windows. Delete starts a
 * request directly. A change copies the listed reservation, listens for the recorder list being
 * cleared, and starts a detail read whose finish queues the change in a process-wide queue. Posted
 * calls open editors from that queue one at a time, and Edit finds the reservation again by its
 * copy before sending the change.
 */
#include "ui/RdRecCommands.h"

#include <deque>

#include "app/DM.h"
#include "app/DataCursorRd.h"
#include "platform/Dispatch.h"
#include "recorder/DataRd.h"
#include "recorder/GetRd.h"
#include "recorder/GetRdStanderd.h"
#include "support/MultiEvent.h"
#include "ui/FormRdRate.h"
#include "ui/MessageDialog.h"
#include "ui/RdRecFailure.h"

namespace {

// Shown when Relocate finds no matching entry or several.
const char kChangeLost[] =
    "変更する予約が録画機の予約一覧で見つからないため、変更を送りませんでした。\n"
    "予約一覧を取得し直してから、もう一度変更してください。";

TDataRdItem* Entry(int rd)
{
    // Guards every index, including the -1 from an empty TRdRecPlace, and a missing DM or recorder
    // set.
    if (!DM || !DM->DataRd || rd < 0 || rd >= DM->DataRd->Items.Count()) return nullptr;
    return DM->DataRd->Items.GetItem(rd);
}

}  // namespace

TRdRecPlace SelectedReservePlace()
{
    TRdRecPlace place;
    const TDataRdRecReserveItem* reserve = DM && DM->CursorRd ? DM->CursorRd->Item : nullptr;
    if (!reserve) return place;
    const int rd = IndexOfRdByReserve(reserve);
    const int index = IndexOfReserveInRd(reserve);
    if (rd < 0 || index < 0 || !Entry(rd)) return place;
    place.Rd = rd;
    place.Index = index;
    return place;
}

TGetRd* RecorderWithDriver(int rd)
{
    TDataRdItem* entry = Entry(rd);
    TGetRd* facade = entry ? entry->GetRd.get() : nullptr;
    return facade && facade->Driver() ? facade : nullptr;
}

struct TRdRecCommands::TChange {
    std::weak_ptr<TRdRecCommands*> Commands;   // the object that started it
    TRdRecPlace Place;
    const TGetRdStanderd* Driver = nullptr;   // compared while the change is not Stale, never followed
    std::unique_ptr<TDataRdRecReserveItem> Entry;   // the reservation as listed
    // A rebuild of the recorder set clears the old entries' lists after the
    // entries have left the set, before any new driver exists: a list
    // cleared while the set lacks the change's recorder with its driver
    // ends the change for good.
    TMultiEventReceive ListCleared;
    // Only ever set to true; a change marked stale never opens an editor.
    bool Stale = false;
};

struct TRdRecCommands::TEditors {
    std::deque<std::shared_ptr<TChange>> ready;   // in the order their reads finished
    // True while an Edit call runs; TDone sets it back.
    bool editing = false;
    platform::TMessageTarget posts;
};

TRdRecCommands::TEditors& TRdRecCommands::Editors()
{
    static TEditors editors;
    return editors;
}

// self_ holds this object's address; the weak copies given out expire when this object is
// destroyed.
TRdRecCommands::TRdRecCommands(QWidget* owner)
    : owner_(owner), self_(std::make_shared<TRdRecCommands*>(this))
{
}

TRdRecCommands::~TRdRecCommands() = default;

bool TRdRecCommands::DeleteSelected()
{
    const TRdRecPlace place = SelectedReservePlace();
    TGetRd* rd = RecorderWithDriver(place.Rd);
    if (!rd) return false;
    // start runs inside StartRdRequest before it returns, so capturing place by reference is fine.
    return StartRdRequest(*rd, TRdRecRequest::Delete, owner_, nullptr,
                          [&](TGetRd& r) { r.DeleteRecReserve(place.Index); });
}

bool TRdRecCommands::ChangeSelected()
{
    const TRdRecPlace place = SelectedReservePlace();
    TGetRd* rd = RecorderWithDriver(place.Rd);
    if (!rd) return false;
    auto change = std::make_shared<TChange>();
    change->Commands = self_;
    change->Place = place;
    change->Driver = rd->Driver();
    change->Entry = std::make_unique<TDataRdRecReserveItem>();
    // Copied before the detail read, which replaces the list, so Relocate can still find the entry
    // afterwards.
    change->Entry->Assign(*Entry(place.Rd)->RecReserve->Items.GetItem(place.Index));
    change->ListCleared.OnUpdate = [c = change.get()](TMultiEventReceive*, void*) {
        // A rebuild that drops the recorder makes Current false here, so the change stays stale
        // even if a new driver later gets the old address.
        if (!Current(*c)) c->Stale = true;
    };
    DM->DataRd->EventCleared.AddReceive(&change->ListCleared);
    std::weak_ptr<TRdRecCommands*> self = self_;
    return StartRdRequest(
        *rd, TRdRecRequest::Detail, owner_,
        [self, change](TGetRdStanderd* sender) {
            // If the command object is gone, the finish does nothing.
            if (const auto alive = self.lock()) (*alive)->DetailReady(change, sender);
        },
        [&](TGetRd& r) { r.GetRecReserveDetail(place.Index); });
}

int TRdRecCommands::WaitingEditors()
{
    int waiting = 0;
    for (const std::shared_ptr<TChange>& change : Editors().ready)
        if (!change->Stale && !change->Commands.expired()) ++waiting;
    return waiting;
}

void TRdRecCommands::DetailReady(std::shared_ptr<TChange> change, TGetRdStanderd* sender)
{
    // A finish from another driver, or after the set changed, is dropped.
    if (sender != change->Driver || !Current(*change)) return;
    Editors().ready.push_back(std::move(change));
    // One post per queued change; extra posts find an editor open or the queue empty and return.
    Editors().posts.Post([] { OpenNextEditor(); });
}

void TRdRecCommands::OpenNextEditor()
{
    TEditors& editors = Editors();
    while (!editors.editing && !editors.ready.empty()) {
        const std::shared_ptr<TChange> change = editors.ready.front();
        editors.ready.pop_front();
        const std::shared_ptr<TRdRecCommands*> commands = change->Commands.lock();
        // Changes whose command object is gone or that are no longer current are dropped and the
        // loop tries the next.
        if (!commands || !Current(*change)) continue;
        editors.editing = true;
        struct TDone {
            TEditors& editors;
            ~TDone()
            {
                editors.editing = false;
                // Runs when Edit returns or throws, so the next waiting change gets its own posted
                // turn.
                if (!editors.ready.empty()) editors.posts.Post([] { OpenNextEditor(); });
            }
        } done{editors};
        (*commands)->Edit(change);
        return;
    }
}

void TRdRecCommands::Edit(const std::shared_ptr<TChange>& change)
{
    if (!Current(*change)) return;
    TGetRd* rd = RecorderWithDriver(change->Place.Rd);
    TGetRdStanderd* driver = rd->Driver();
    // Without the driver's detail results no editor opens.
    if (!driver->RecReserveItem || !driver->Info) return;
    // The finish handler of this recorder is cleared before the editor opens.
    rd->SetOnFinish(nullptr);
    TFormRdRate::TEdit edit =
        TFormRdRate::EditChange(owner_, *driver->RecReserveItem, *driver->Info, change->Place.Rd);
    if (!edit.Ok || !edit.Reserve) return;
    // Checked again after the editor closes, since the set or list may have changed while it was
    // open.
    const int index = Relocate(*change);
    if (index < 0) {
        ShowMessageDialog(owner_, TMsgDlgType::Warning, kChangeLost);
        return;
    }
    // Relocate returned a position only while Current held, so this recorder and driver exist.
    StartRdRequest(*RecorderWithDriver(change->Place.Rd), TRdRecRequest::Change, owner_, nullptr,
                   [&](TGetRd& r) { r.ChangeRecReserve(index, *edit.Reserve); });
}

bool TRdRecCommands::Current(const TChange& change)
{
    const TGetRd* rd = RecorderWithDriver(change.Place.Rd);
    // Comparing the driver address alone could match a new driver at a reused address; Stale rules
    // that case out.
    return !change.Stale && rd && rd->Driver() == change.Driver;
}

int TRdRecCommands::Relocate(const TChange& change)
{
    if (!Current(change)) return -1;
    const TDataRdRecReserveItems& items = Entry(change.Place.Rd)->RecReserve->Items;
    int found = -1, matches = 0;
    for (int i = 0; i < items.Count(); ++i)
        if (RdSameListEntry(*items.GetItem(i), *change.Entry)) {
            found = i;
            ++matches;
        }
    // Matches at 2 and 5 give -1; a single match at 3 gives 3.
    return matches == 1 ? found : -1;
}

void TRdRecCommands::BookProgramme(const TDataTvScheduleItem& programme, int rd)
{
    TFormRdRate::BookProgramme(owner_, programme, rd);
}
