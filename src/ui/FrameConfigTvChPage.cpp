/*
 * Shared behaviour of the station tab's source pages: switching the stacked sheets, reporting
 * edits through OnChanged, reading and writing the station-list cache in the temp folder, posting
 * one warning at a time to the event loop, and filling check lists whose rows carry integer keys
 * in Qt::UserRole. Derived pages build the widgets and assign PCtrl and ChkLBoxCh before these
 * helpers run, since ShowSheet, ListCandidates and QuietWidgets dereference them. Keys written by
 * AddCheckRow are read back by RowKey and range-checked against the owning list before any use.
 */
#include "ui/FrameConfigTvChPage.h"

#include <QListWidget>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QStackedWidget>

#include <algorithm>

#include "platform/Barrier.h"
#include "platform/Cp932.h"
#include "platform/Files.h"
#include "support/FileLocations.h"
#include "support/StringListKey.h"
#include "ui/ConfigTvChEdit.h"
#include "ui/MessageDialog.h"

const char TFrameConfigTvChPage::kFetchErrorText[] = "チャンネル取得処理中にエラーが発生しました。";

TFrameConfigTvChPage::TFrameConfigTvChPage(const std::string& cacheName, QWidget* parent)
    : QWidget(parent), cacheName_(cacheName)
{
}

TFrameConfigTvChPage::~TFrameConfigTvChPage() = default;

std::string TFrameConfigTvChPage::CachePath() const
{
    // An empty cacheName gives an empty path, which ReadCache and WriteCache take as no cache;
    // otherwise the name is appended to GetTempFolder's result with no separator added here.
    return cacheName_.empty() ? std::string() : GetTempFolder() + cacheName_;
}

void TFrameConfigTvChPage::ShowSheet(QWidget* sheet)
{
    // The sheet must already be in PCtrl; the derived constructors add TabSheetCh and TabSheetWait
    // to it.
    PCtrl->setCurrentWidget(sheet);
}

void TFrameConfigTvChPage::Changed()
{
    // OnChanged is optional; without a handler an edit raises nothing.
    if (OnChanged)
        OnChanged(this);
}

bool TFrameConfigTvChPage::ReadCache(TDataTvChannel& candidates) const
{
    std::string path = CachePath();
    // A missing file returns false, which tells the caller to fetch.
    if (path.empty() || !platform::FileExists(path))
        return false;
    TStringListKey key;
    // A file that exists but does not load still returns true with candidates untouched, so the
    // caller treats it as an existing, empty cache.
    if (key.LoadFromFile(path))
        candidates.LoadFromKey(key);
    return true;
}

void TFrameConfigTvChPage::WriteCache(const TDataTvChannel& candidates) const
{
    std::string path = CachePath();
    if (path.empty())
        return;
    TStringListKey key;
    candidates.SaveToKey(key);
    // A cache that cannot be written is fetched again next time.
    key.SaveToFile(path);
}

void TFrameConfigTvChPage::PostWarning(const std::string& text)
{
    // The task keeps its own handle on the flag, so the flag it clears is the one it set, even if
    // ShareWarning later replaces warningOpen_.
    TWarningOpen open = warningOpen_;
    // The flag stays set from posting until the dialog returns; any call in that window, from this
    // page or a page sharing the flag, drops its text.
    if (*open)
        return;
    *open = true;
    // TClosed clears the flag in its destructor, so it resets whether ShowMessageDialog returns
    // normally or throws.
    poster_.Post([this, text, open] {
        // Closed, or failed to show: the next warning may be shown.
        struct TClosed {
            const TWarningOpen& open;
            ~TClosed() { *open = false; }
        } closed{open};
        ShowMessageDialog(this, TMsgDlgType::Warning, text, QMessageBox::Ok);
    });
}

void TFrameConfigTvChPage::AddCheckRow(QListWidget* list, const std::string& text, bool checked, int key)
{
    // Blocking the list's signals keeps itemChanged from reaching the OnItemChecked handlers while
    // the row is added and its check state is set.
    QSignalBlocker block(list);
    auto* item = new QListWidgetItem(platform::ToQString(text));
    // No Qt::ItemIsEditable: the check box is the only change the user can make to a row.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // RowKey reads this key back; callers index their own lists with it.
    item->setData(Qt::UserRole, key);
    list->addItem(item);
}

void TFrameConfigTvChPage::ListCandidates(const TDataTvChannel& candidates, int mode)
{
    QSignalBlocker block(ChkLBoxCh);
    ChkLBoxCh->clear();
    for (int i = 0; i < candidates.Items.Count(); ++i) {
        const TDataTvChannelItem& c = *candidates.Items.GetItem(i);
        // Without a Channel every candidate is listed unchecked. The key is the index i, so
        // candidates must not change without relisting.
        bool checked = Channel && ConfigTvChVisibleByModeEx(Channel->Items, c, mode);
        AddCheckRow(ChkLBoxCh, c.Name, checked, i);
    }
}

void TFrameConfigTvChPage::CandidateChecked(QListWidgetItem* item, const TDataTvChannel& candidates,
                                            const TDataTvChannelItems* fetched)
{
    int key = RowKey(item);
    // Keys outside candidates and a missing table are ignored, and OnChanged is not raised.
    if (!Channel || key < 0 || key >= candidates.Items.Count())
        return;
    const TDataTvChannelItem& c = *candidates.Items.GetItem(key);
    // itemChanged arrives after the change, so the check state is already the new one.
    if (RowChecked(item))
        CheckGroupStation(Channel->Items, c, fetched);
    else
        UncheckGroupStation(Channel->Items, c);
    Changed();
}

int TFrameConfigTvChPage::RowKey(const QListWidgetItem* item)
{
    if (!item)
        return -1;
    bool ok = false;
    // The ok flag rejects data that does not convert, such as a row added without AddCheckRow; the
    // -1 then fails every caller's range check.
    int key = item->data(Qt::UserRole).toInt(&ok);
    return ok ? key : -1;
}

bool TFrameConfigTvChPage::RowChecked(const QListWidgetItem* item)
{
    return item && item->checkState() == Qt::Checked;
}

void TFrameConfigTvChPage::SetProgress(QProgressBar* bar, int value)
{
    // Example: with range 0..100, 130 sets 100 and -5 sets 0.
    bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
}

void TFrameConfigTvChPage::OnItemChecked(QListWidget* list, std::function<void(QListWidgetItem*)> handler)
{
    // The handler is captured by value, and the connection uses this page as its context object.
    // Each call runs inside platform::RunGuarded.
    connect(list, &QListWidget::itemChanged, this, [handler](QListWidgetItem* item) {
        platform::RunGuarded([&] { handler(item); });
    });
}

void TFrameConfigTvChPage::QuietWidgets()
{
    // findChildren searches recursively, so the sheets inside PCtrl and every list and button stop
    // emitting; the page itself is not blocked.
    for (QObject* child : findChildren<QObject*>())
        child->blockSignals(true);
}
