/*
 * Shows and edits one recorder's channel map as an owner-drawn two-column list of station name and
 * mapped recorder channel. FillRows copies the visible stations of Channel into rows_, and
 * FillChoices fills ChoiceBox from the option copy Info. Cell texts are recomputed from Item's
 * ChannelLine through LookUp on every draw. A click places ChoiceBox over the clicked row's
 * channel column. A choice writes the map entry keyed by the station's ChannelTv and ChannelEx,
 * then renews that row.
 */
#include "ui/FrameConfigRdCh.h"

#include <QComboBox>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "recorder/DataConfigRd.h"
#include "recorder/DataRdRecReserveInfo.h"
#include "tv/DataTvChannel.h"
#include "ui/ConfigTexts.h"
#include "ui/FormTools.h"
#include "views/ListViewV.h"

namespace {

constexpr int kHeaderGap = 22;   // from the list's top to its first row's top, as the box is placed

}  // namespace

TFrameConfigRdCh::TFrameConfigRdCh(QWidget* parent)
    : QWidget(parent), Info(std::make_unique<TDataRdRecReserveInfo>()), ListView(new TListViewV(this)),
      ChoiceBox(new QComboBox(ListView))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListView);
    ListView->DrawMode = kListViewVDrawOwner;
    ListView->SetItemHeight(kRowHeight);
    ListView->OnDrawCell = [this](platform::TCanvas& canvas, int col, int row, const platform::TRect& rect,
                                  platform::TOwnerDrawState state) { DrawCell(canvas, col, row, rect, state); };
    ListView->OnClick = [this](TListViewV*) { platform::RunGuarded([this] { RowClicked(); }); };
    ChoiceBox->setFixedWidth(200);
    // The drop-down stays hidden until a row is clicked and is hidden again whenever the rows are
    // refilled.
    ChoiceBox->hide();
    // activated fires only on a user choice, not on setCurrentIndex, so showing a row's current
    // channel in RowClicked writes nothing.
    connect(ChoiceBox, &QComboBox::activated, this, ui::Guarded(ui::WhileSet(Item, [this](int line) { Choose(line); })));
}

TFrameConfigRdCh::~TFrameConfigRdCh()
{
    // These callbacks capture this, and the list view is a child that QWidget destroys only after
    // this body, so they are cleared here.
    ListView->OnDrawCell = nullptr;
    ListView->OnClick = nullptr;
}

void TFrameConfigRdCh::ShowItem()
{
    SetColumns();
    FillRows();
    FillChoices();
}

void TFrameConfigRdCh::SetColumns()
{
    ListView->Columns.Clear();
    TListViewVColumn* name = ListView->Columns.Add();
    name->SetCaption("放送局名");
    name->SetWidth(120);
    TListViewVColumn* channel = ListView->Columns.Add();
    channel->SetCaption("チャンネル");
    channel->SetWidth(200);
}

void TFrameConfigRdCh::FillRows()
{
    ChoiceBox->hide();
    ListView->Items.Clear();
    rows_.clear();
    // With no station table the list is simply empty.
    if (Channel)
        for (const auto& station : Channel->Items)
            if (station->Visible) rows_.push_back({station->ChannelTv, station->ChannelEx, station->Name});
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row)
        ListView->Items.Add()->SetStrings(RowTexts(row));
    ListView->RowsChanged();
}

void TFrameConfigRdCh::FillChoices()
{
    const QSignalBlocker quiet(ChoiceBox);
    ChoiceBox->clear();
    // The "none" line carries data -1 and each option carries its index in Info, so option i sits
    // at combo position i+1. RowClicked and Choose work with these data values, not with
    // positions.
    ChoiceBox->addItem(ui::Q("指定無し"), -1);
    const auto& channels = Info->Channel.Items;
    for (int i = 0; i < channels.Count(); ++i) {
        const TDataRdRecReserveChannelItem* option = channels.GetItem(i);
        ChoiceBox->addItem(ui::Q(ChannelOptionText(option->Mode, option->NameInfo)), i);
    }
}

const TDataRdRecReserveChannelItem* TFrameConfigRdCh::LookUp(int row) const
{
    if (!Item || row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
    const TStationRow& station = rows_[static_cast<size_t>(row)];
    // Two lookups: the station's keys find the map entry, then the entry's Line finds the option
    // in Info by value. An entry whose Line matches no option, such as one the recorder no longer
    // offers, gives nullptr and an empty channel cell.
    const int entry = Item->ChannelLine.IndexOfChannel(station.ChannelTv, station.ChannelEx);
    if (entry < 0) return nullptr;
    const int option = Info->Channel.Items.IndexOfValue(Item->ChannelLine.Items.GetItem(entry)->Line);
    return option < 0 ? nullptr : Info->Channel.Items.GetItem(option);
}

std::vector<std::string> TFrameConfigRdCh::RowTexts(int row) const
{
    const TDataRdRecReserveChannelItem* option = LookUp(row);
    return {rows_.at(static_cast<size_t>(row)).Name,
            option ? ChannelOptionText(option->Mode, option->NameInfo) : std::string()};
}

void TFrameConfigRdCh::DrawCell(platform::TCanvas& canvas, int col, int row, const platform::TRect& rect,
                                platform::TOwnerDrawState state) const
{
    const bool selected = (state & platform::odSelected) != 0;
    canvas.SetBrushStyle(platform::TBrushStyle::Solid);
    canvas.SetBrushColor(selected ? clHighlight : clWindow);
    // The background is filled before the range check, so rows beyond rows_ are painted blank.
    canvas.FillRect(rect);
    canvas.SetFontColor(selected ? clHighlightText : clWindowText);
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    const std::vector<std::string> texts = RowTexts(row);
    if (col >= 0 && col < static_cast<int>(texts.size()) && !texts[static_cast<size_t>(col)].empty())
        canvas.TextOut(rect.Left + 1, rect.Top + 1, texts[static_cast<size_t>(col)]);
}

void TFrameConfigRdCh::RowClicked()
{
    const int row = ListView->GetItemIndex();
    if (!Item || row < 0 || row >= static_cast<int>(rows_.size())) return;
    // The box goes at the left edge of the second column. Its y is the row's offset from the top
    // visible row times the row height, plus kHeaderGap. Example: row 5 with top row 2 gives
    // (5-2)*20+22 = 82.
    const int left = ListView->Columns.Count() > 0 ? ListView->Columns.GetItem(0)->GetWidth() : 0;
    ChoiceBox->move(left, (row - ListView->GetTopIndex()) * ListView->GetItemHeight() + kHeaderGap);
    const TDataRdRecReserveChannelItem* option = LookUp(row);
    // An unmapped row looks for data -1, which selects the "none" line.
    const int index = option ? Info->Channel.Items.IndexOf(option) : -1;
    {
        const QSignalBlocker quiet(ChoiceBox);
        ChoiceBox->setCurrentIndex(ChoiceBox->findData(index));
    }
    ChoiceBox->show();
    ChoiceBox->raise();
}

void TFrameConfigRdCh::Choose(int line)
{
    const int row = ListView->GetItemIndex();
    // line is the combo position; a negative one means nothing was chosen.
    if (row < 0 || row >= static_cast<int>(rows_.size()) || line < 0) return;
    const TStationRow& station = rows_[static_cast<size_t>(row)];
    const int entry = Item->ChannelLine.IndexOfChannel(station.ChannelTv, station.ChannelEx);
    // An existing entry for the station is reused, so choosing again rewrites the entry instead of
    // adding another.
    TDataConfigRdChannelLineItem* map =
        entry >= 0 ? Item->ChannelLine.Items.GetItem(entry) : Item->ChannelLine.Items.Add();
    map->ChannelTv = station.ChannelTv;
    map->ChannelEx = station.ChannelEx;
    const int option = ChoiceBox->itemData(line).toInt();
    // The "none" line's data -1 fails the range test and stores an empty Line, so the entry stays
    // but maps to no channel.
    map->Line = option >= 0 && option < Info->Channel.Items.Count() ? Info->Channel.Items.GetItem(option)->Value
                                                                     : std::string();
    // Only this row's stored strings are renewed; the other rows keep theirs.
    ListView->Items.GetItem(row)->SetStrings(RowTexts(row));
    ListView->RowsChanged();
}

void TFrameConfigRdCh::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The station page may have changed the table meanwhile.
    if (!event->spontaneous()) platform::RunGuarded([this] { FillRows(); });
}
