#pragma once
// The configured recorders at run time: one entry per recorder of the
// recorder configuration, in its order, each with the recorder's driver
// facade and reservation list. The set gathers the change events of all
// reservation lists into three senders the views observe, and reads and
// writes the option sets last read from the recorders (temp/tmp_rd_info.ini)
// and saved reservation lists (rdrec.ini).
#include <memory>
#include <string>
#include <vector>

#include "recorder/DataConfigRd.h"
#include "recorder/DataDefineRd.h"
#include "recorder/DataRdRecReserve.h"
#include "recorder/GetRd.h"
#include "support/MultiEvent.h"
#include "support/WriteBack.h"

class TDataRd;
class TStringListKey;

class TDataRdItem {
public:
    TDataRdItem();
    // The driver goes first, then the reservation list (whose clearing the
    // set's senders announce).
    ~TDataRdItem();
    TDataRdItem(const TDataRdItem&) = delete;
    TDataRdItem& operator=(const TDataRdItem&) = delete;

    std::unique_ptr<TDataRdRecReserve> RecReserve;
    std::unique_ptr<TGetRd> GetRd;
    int Index = 0;   // the entry's position, set when it is added
};

class TDataRdItems {
public:
    explicit TDataRdItems(TDataRd* owner) : Owner(owner) {}
    ~TDataRdItems() { Clear(); }
    TDataRdItems(const TDataRdItems&) = delete;
    TDataRdItems& operator=(const TDataRdItems&) = delete;

    TDataRd* Owner;   // not owned; the events are sent only while it is set

    // A new entry (its reservation list first, then its facade) with its
    // list's events wired to the owner's senders.
    TDataRdItem* Add();
    // Empties the list, then frees the entries in order.
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    // index must be in 0..Count()-1.
    TDataRdItem* GetItem(int index) const { return items_.at(static_cast<size_t>(index)).get(); }

private:
    std::vector<std::unique_ptr<TDataRdItem>> items_;
};

class TDataRd {
public:
    TDataRd();
    // Frees the entries first (their lists still announce their removal),
    // then the senders and the configuration.
    ~TDataRd();
    TDataRd(const TDataRd&) = delete;
    TDataRd& operator=(const TDataRd&) = delete;

    // When the set is built.
    enum class TBuild {
        StartUp,        // after the settings were loaded: the saved option sets are read back
        AfterSettings,  // after the settings dialog: the option sets are kept as they are
    };

    TDataRdItems Items{this};
    // A reservation was added to any list: the one-item list the list passes.
    TMultiEventSend EventAdded;
    // Any list is being cleared (also when it is freed): all its reservations.
    TMultiEventSend EventDeleted;
    // Right after EventDeleted of the same clearing; nothing is sent.
    TMultiEventSend EventCleared;
    // A copy of the recorder configuration the set was built from.
    TDataConfigRd Config;

    // Rebuilds the set from the application's own recorder configuration:
    // every old entry is announced as cleared and freed; then one entry per
    // recorder, with the driver of the recorder's model (found by its
    // MatineCode among defines; a model that is not defined gets an empty
    // definition and engine 0), pointing at the option set that configRd
    // itself holds and at the entry's own reservation list. At start-up the
    // saved option sets are then read back (LoadInfo). Gives whether
    // temp/tmp_rd_info.ini exists.
    bool SetConfig(TDataConfigRd& configRd, const TDataDefineRd& defines, TBuild build = TBuild::StartUp);

    // temp/tmp_rd_info.ini: every entry's option set under the prefix of
    // the recorder's Name. LoadInfo gives whether the file exists (a missing
    // file changes nothing; one that cannot be read changes nothing either
    // and is kept by InfoFile); SaveInfo gives whether it was written.
    bool LoadInfo();
    bool SaveInfo() const;
    static std::string InfoFileName();
    // What became of reading temp/tmp_rd_info.ini.
    TWriteBack InfoFile{"RDの情報ファイル temp/tmp_rd_info.ini"};

    // The reservation lists as sections "RD" (Count) and "RD_" + i per
    // recorder, into or from a file held in memory. Loading reads the
    // recorders of the current set only.
    void SaveRecReserve(TStringListKey& key) const;
    void LoadRecReserve(const TStringListKey& key);

    // "RD_Config" with the recorder count, then the sections "RD_Config_" + i
    // and "RD_Chanel_" + i, both empty, for each recorder.
    void SaveConfigToKey(TStringListKey& key) const;

private:
    friend class TDataRdItems;
    void RecReserveAdded(TDataRdRecReserveItemsEx* items);
    void RecReserveDeleted(TDataRdRecReserveItemsEx* items);
    void RecReserveCleared();
};
