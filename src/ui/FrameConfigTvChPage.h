#pragma once
// What the five source pages of the station tab share: the station table
// they edit (Channel, not owned), OnChanged after the user changed it, Load
// when the tab is shown, the sheets TabSheetCh (the station check list) and
// TabSheetWait (shown while a list is fetched), the station list cache in
// the temp folder, and warnings posted to the loop.
//
// Check lists are QListWidgets of checkable items. Rows carry an index into
// a list the page owns and rebuilds only together with the rows, never a
// pointer. Fills run under QSignalBlocker, so the item-changed handlers see
// only what the user did.
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "platform/Dispatch.h"
#include "tv/DataTvChannel.h"

class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QStackedWidget;

class TFrameConfigTvChPage : public QWidget {
public:
    using TChangedEvent = std::function<void(TFrameConfigTvChPage* sender)>;

    // cacheName: the cache file's name in the temp folder ("" for none).
    TFrameConfigTvChPage(const std::string& cacheName, QWidget* parent);
    ~TFrameConfigTvChPage() override;

    TDataTvChannel* Channel = nullptr;
    TChangedEvent OnChanged;

    // Fills the page, from its cache or by fetching. Called once, when the
    // dialog shows the station tab.
    virtual void Load() = 0;

    QStackedWidget* PCtrl = nullptr;
    QWidget* TabSheetCh = nullptr;
    QWidget* TabSheetWait = nullptr;
    QListWidget* ChkLBoxCh = nullptr;

    // The cache file's path ("" for none).
    std::string CachePath() const;

    // Whether a warning is posted or showing and not yet closed; while one
    // is, no other is posted. The station tab gives its pages one flag, so
    // that one cause failing on several pages at once (the sites out of
    // reach) is told with one box, not a stack of them.
    using TWarningOpen = std::shared_ptr<bool>;
    void ShareWarning(TWarningOpen open) { warningOpen_ = std::move(open); }

    // Text of the warning that a station list could not be fetched.
    static const char kFetchErrorText[];

protected:
    void ShowSheet(QWidget* sheet);
    void Changed();

    // Reads the cache into candidates (appending); false when there is no
    // cache file. A file without a usable [Channel] section still counts.
    bool ReadCache(TDataTvChannel& candidates) const;
    // Writes candidates as the only section of a new cache file, replacing
    // the old one at once.
    void WriteCache(const TDataTvChannel& candidates) const;

    // Shows a warning with OK from the loop (never inside a fetcher's
    // handler), unless a warning is already posted or showing.
    void PostWarning(const std::string& text);

    // Refills a check list: one row per (text, checked) with the row's
    // number as its key, under a signal blocker.
    void AddCheckRow(QListWidget* list, const std::string& text, bool checked, int key);
    // The key of a row; -1 for none.
    static int RowKey(const QListWidgetItem* item);
    static bool RowChecked(const QListWidgetItem* item);
    // Lists the candidates (row key: the candidate's index), each checked
    // when the table's station of that mode and ChannelEx is Visible.
    void ListCandidates(const TDataTvChannel& candidates, int mode);
    // The user checked or unchecked the candidate of that row: it comes or
    // goes with its grid page (companions from fetched), then OnChanged.
    void CandidateChecked(QListWidgetItem* item, const TDataTvChannel& candidates,
                          const TDataTvChannelItems* fetched);
    // Sets a progress bar to value, kept within its range.
    static void SetProgress(QProgressBar* bar, int value);

    // Connects handler to the list's item changes: check changes by the
    // user only, since fills are blocked.
    void OnItemChecked(QListWidget* list, std::function<void(QListWidgetItem*)> handler);

    // Cuts every signal of the page's widgets; the derived pages call it first
    // in their destructors, so no handler runs on a half-destroyed page.
    void QuietWidgets();

private:
    std::string cacheName_;
    TWarningOpen warningOpen_ = std::make_shared<bool>(false);
    platform::TMessageTarget poster_;
};
