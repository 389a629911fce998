#include "views/PanelTvProgramDateList.h"

#include <QMouseEvent>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

#include "platform/Barrier.h"
#include "platform/Cp932.h"
#include "support/Color.h"
#include "support/DateTimeCtrl.h"
#include "views/ListCells.h"
#include "views/PanelTvProgramColumnConfig.h"

using platform::TColor;

namespace {

// The list box: the user's choice fires OnUserSelect once. The program
// changes the row only with the box's signals blocked, so every change of
// the current row seen here is the user's: a key fires at once; under a
// mouse gesture (the selection follows a drag across the rows, and no click
// comes when the button is let go over another row) the release fires once
// for the row the gesture left, and a click, which also fires for the row
// already selected, stands for its own gesture.
class TDateListBox : public QListWidget {
public:
    explicit TDateListBox(QWidget* parent) : QListWidget(parent)
    {
        connect(this, &QListWidget::currentRowChanged, this, [this] {
            if (pressing_)
                moved_ = true;
            else
                Fire();
        });
        connect(this, &QListWidget::clicked, this, [this] {
            moved_ = false;
            Fire();
        });
    }
    std::function<void()> OnUserSelect;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        platform::RunGuarded([&] {
            pressing_ = true;
            QListWidget::mousePressEvent(event);
        });
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        platform::RunGuarded([&] {
            QListWidget::mouseReleaseEvent(event);
            pressing_ = event->buttons() != Qt::NoButton;
            if (pressing_ || !moved_) return;
            moved_ = false;
            Fire();
        });
    }

private:
    void Fire()
    {
        if (OnUserSelect) OnUserSelect();
    }

    bool pressing_ = false;   // a mouse button is down over the box
    bool moved_ = false;      // the current row changed under it, no click yet
};

// One entry: filled with its colour and written in white when selected,
// filled white and written in its colour otherwise; bold at midnight.
class TDateListDelegate : public QStyledItemDelegate {
public:
    TDateListDelegate(const TPanelTvProgramDateListItems& items, QObject* parent)
        : QStyledItemDelegate(parent), items_(items)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        platform::RunGuarded([&] { PaintItem(painter, option, index); });
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), TPanelTvProgramDateList::kItemHeight};
    }

private:
    void PaintItem(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        if (index.row() < 0 || index.row() >= items_.Count()) return;
        const TPanelTvProgramDateListItem* item = items_.GetItem(index.row());
        const QRect& r = option.rect;
        const platform::TRect rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        const bool selected = option.state & QStyle::State_Selected;
        platform::TCanvas canvas(*painter);
        const int dpi = painter->device() ? painter->device()->logicalDpiY() : 96;
        canvas.SetFontPixelSize(static_cast<int>(std::lround(TPanelTvProgramDateList::kFontPoints * dpi / 72.0)));
        canvas.SetFontBold(item->DateTime.Hour == 0);
        canvas.SetBrushStyle(platform::TBrushStyle::Solid);
        canvas.SetBrushColor(selected ? item->Color : clWhite);
        canvas.FillRect(rect);
        canvas.SetFontColor(selected ? clWhite : item->Color);
        canvas.SetBrushStyle(platform::TBrushStyle::Clear);
        canvas.SetClipRect(rect);
        canvas.TextOut(rect.Left, rect.Top, item->Label);
    }

    const TPanelTvProgramDateListItems& items_;
};

}  // namespace

TPanelTvProgramDateListItem* TPanelTvProgramDateListItems::Add()
{
    items_.push_back(std::make_unique<TPanelTvProgramDateListItem>());
    return items_.back().get();
}

void BuildDateListItems(TPanelTvProgramDateListItems& items, const TDateTimeCtrl& base, int days)
{
    items.Clear();
    TDateTimeCtrl d(base);
    d.Minute = 0;
    d.Second = 0;
    bool dayShown = false;
    char text[32];
    for (int n = 0; n < days * 6; ++n) {
        TPanelTvProgramDateListItem* item = items.Add();
        const int dow = DayOfWeekOrZero(d);
        if (dayShown && d.Hour != 0) {
            std::snprintf(text, sizeof text, " %2.2d:00", d.Hour);
            item->Label = text;
        } else {
            std::snprintf(text, sizeof text, "%2.2d", d.Day);
            item->Label = std::string(text) + "(" + WeekdayNameJa(dow) + ")";
            dayShown = true;
        }
        item->Color = WeekdayColor(dow);
        item->DateTime = d;
        d.IncHour(4);
        d.Hour = d.Hour / 4 * 4;
    }
}

TPanelTvProgramDateList::TPanelTvProgramDateList(QWidget* parent) : QWidget(parent)
{
    setFixedWidth(kWidth);
    auto* box = new TDateListBox(this);
    ListBox = box;
    ListBox->setItemDelegate(new TDateListDelegate(Items, ListBox));
    ListBox->setUniformItemSizes(true);
    ListBox->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ListBox);
    box->OnUserSelect = [this] { UserSelected(); };
}

TPanelTvProgramDateList::~TPanelTvProgramDateList()
{
    // The list box goes first: its delegate paints from Items.
    delete ListBox;
    ListBox = nullptr;
}

void TPanelTvProgramDateList::UserSelected()
{
    platform::RunGuarded([this] {
        if (OnSelect) OnSelect(this);
    });
}

void TPanelTvProgramDateList::Reload()
{
    const QSignalBlocker blocker(ListBox);
    ListBox->clear();
    BuildDateListItems(Items, BaseTime, Config ? Config->RangeDays() : 0);
    for (int i = 0; i < Items.Count(); ++i) ListBox->addItem(platform::ToQString(Items.GetItem(i)->Label));
    if (Items.Count() > 0) ListBox->setCurrentRow(0);
}

const TDateTimeCtrl* TPanelTvProgramDateList::GetSelectedTime() const
{
    const int row = ListBox->currentRow();
    if (row < 0 || row >= Items.Count() || !ListBox->item(row)->isSelected()) return nullptr;
    return &Items.GetItem(row)->DateTime;
}

void TPanelTvProgramDateList::SelectTime(const TDateTimeCtrl& dateTime)
{
    for (int i = 0; i < Items.Count(); ++i) {
        if (Items.GetItem(i)->DateTime.Compare(dateTime) != 0) continue;
        const QSignalBlocker blocker(ListBox);
        ListBox->setCurrentRow(i);
        return;
    }
}
