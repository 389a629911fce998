#pragma once
// The narrow list beside the grid with one entry every four hours of the
// loaded range: a day label ("05(月)") at the first entry and at each
// midnight, an hour label (" 16:00") otherwise, in the weekday's colour
// (Sunday red, Saturday blue, other days black), bold at midnight. A
// choice by the user fires OnSelect once: a click, a key that moves the
// selection, or a mouse gesture (a drag across the rows) that leaves a new
// row selected, fired when the button is let go. A selection made by the
// program fires nothing.
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "support/DateTimeCtrl.h"

class QListWidget;
class TPanelTvProgramColumnConfig;

class TPanelTvProgramDateListItem {
public:
    TDateTimeCtrl DateTime;   // the entry's hour, minutes and seconds 0
    platform::TColor Color = 0;
    std::string Label;        // Shift_JIS
};

class TPanelTvProgramDateListItems {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // index must be in 0..Count()-1.
    TPanelTvProgramDateListItem* GetItem(int index) const { return items_.at(static_cast<size_t>(index)).get(); }
    TPanelTvProgramDateListItem* Add();
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TPanelTvProgramDateListItem>> items_;
};

// The entries of a list from base over `days` days: days x 6 of them, the
// first at base's hour, then at 0, 4, 8, 12, 16 and 20 o'clock.
void BuildDateListItems(TPanelTvProgramDateListItems& items, const TDateTimeCtrl& base, int days);

class TPanelTvProgramDateList : public QWidget {
public:
    static constexpr int kWidth = 80;
    static constexpr int kItemHeight = 20;
    static constexpr int kFontPoints = 14;

    explicit TPanelTvProgramDateList(QWidget* parent = nullptr);
    ~TPanelTvProgramDateList() override;

    QListWidget* ListBox = nullptr;
    TPanelTvProgramDateListItems Items;
    TDateTimeCtrl BaseTime;                        // the first hour; set before Reload
    TPanelTvProgramColumnConfig* Config = nullptr;   // read for ReadDay and OldDay (not owned)
    std::function<void(TPanelTvProgramDateList* sender)> OnSelect;

    // Rebuilds the entries and selects the first (firing nothing).
    void Reload();
    // The selected entry's own hour, or nullptr when nothing is selected.
    const TDateTimeCtrl* GetSelectedTime() const;
    // Selects the entry of exactly that time (seconds included), firing
    // nothing; no such entry keeps the selection.
    void SelectTime(const TDateTimeCtrl& dateTime);

private:
    void UserSelected();
};
