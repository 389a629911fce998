#include "ui/RdRecCommands.h"

#include "app/DM.h"
#include "app/DataCursorRd.h"
#include "recorder/DataRd.h"
#include "recorder/GetRd.h"
#include "recorder/GetRdStanderd.h"
#include "ui/FormRdRate.h"
#include "ui/MessageDialog.h"
#include "ui/RdRecFailure.h"

namespace {

const char kChangeLost[] =
    "変更する予約が録画機の予約一覧で見つからないため、変更を送りませんでした。\n"
    "予約一覧を取得し直してから、もう一度変更してください。";

TDataRdItem* Entry(int rd)
{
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
    return StartRdRequest(*rd, TRdRecRequest::Delete, owner_, nullptr,
                          [&](TGetRd& r) { r.DeleteRecReserve(place.Index); });
}

bool TRdRecCommands::ChangeSelected()
{
    const TRdRecPlace place = SelectedReservePlace();
    TGetRd* rd = RecorderWithDriver(place.Rd);
    if (!rd) return false;
    auto change = std::make_shared<TChange>();
    change->Place = place;
    change->Driver = rd->Driver();
    change->Entry = std::make_unique<TDataRdRecReserveItem>();
    change->Entry->Assign(*Entry(place.Rd)->RecReserve->Items.GetItem(place.Index));
    std::weak_ptr<TRdRecCommands*> self = self_;
    return StartRdRequest(
        *rd, TRdRecRequest::Detail, owner_,
        [self, change](TGetRdStanderd* sender) {
            if (const auto alive = self.lock()) (*alive)->DetailReady(change, sender);
        },
        [&](TGetRd& r) { r.GetRecReserveDetail(place.Index); });
}

void TRdRecCommands::DetailReady(std::shared_ptr<TChange> change, TGetRdStanderd* sender)
{
    if (sender != change->Driver) return;
    ready_.push_back(std::move(change));
    posts_.Post([this] { OpenNextEditor(); });
}

void TRdRecCommands::OpenNextEditor()
{
    if (editing_ || ready_.empty()) return;
    const std::shared_ptr<TChange> change = ready_.front();
    ready_.pop_front();
    editing_ = true;
    struct TDone {
        TRdRecCommands* self;
        ~TDone()
        {
            self->editing_ = false;
            if (!self->ready_.empty()) self->posts_.Post([s = self] { s->OpenNextEditor(); });
        }
    } done{this};
    Edit(change);
}

void TRdRecCommands::Edit(const std::shared_ptr<TChange>& change)
{
    TGetRd* rd = RecorderWithDriver(change->Place.Rd);
    if (!rd || rd->Driver() != change->Driver) return;
    TGetRdStanderd* driver = rd->Driver();
    if (!driver->RecReserveItem || !driver->Info) return;
    // The finish handler of this recorder is cleared before the editor opens.
    rd->SetOnFinish(nullptr);
    TFormRdRate::TEdit edit =
        TFormRdRate::EditChange(owner_, *driver->RecReserveItem, *driver->Info, change->Place.Rd);
    if (!edit.Ok || !edit.Reserve) return;
    const int index = Relocate(*change);
    if (index < 0) {
        ShowMessageDialog(owner_, TMsgDlgType::Warning, kChangeLost);
        return;
    }
    StartRdRequest(*RecorderWithDriver(change->Place.Rd), TRdRecRequest::Change, owner_, nullptr,
                   [&](TGetRd& r) { r.ChangeRecReserve(index, *edit.Reserve); });
}

int TRdRecCommands::Relocate(const TChange& change)
{
    TGetRd* rd = RecorderWithDriver(change.Place.Rd);
    if (!rd || rd->Driver() != change.Driver) return -1;
    const TDataRdRecReserveItems& items = Entry(change.Place.Rd)->RecReserve->Items;
    int found = -1, matches = 0;
    for (int i = 0; i < items.Count(); ++i)
        if (RdSameListEntry(*items.GetItem(i), *change.Entry)) {
            found = i;
            ++matches;
        }
    return matches == 1 ? found : -1;
}

void TRdRecCommands::BookProgramme(const TDataTvScheduleItem& programme, int rd)
{
    TFormRdRate::BookProgramme(owner_, programme, rd);
}
