/*
 * Builds and tears down the run-time recorder entries, and forwards reservation list events to the
 * owning set. Add wires each entry's reservation list callbacks to the TDataRd senders through the
 * Owner pointer. SetConfig rebuilds all entries from a configuration and the model definitions,
 * then at start-up reloads the saved option sets. LoadInfo and SaveInfo move each entry's option
 * set to and from the temp info file, keyed by the recorder's Name. The reserve methods store each
 * entry's list under "RD_" plus its index.
 */
#include "recorder/DataRd.h"

#include "platform/Files.h"
#include "support/FileLocations.h"
#include "support/StringListKey.h"

#include <algorithm>

// --- TDataRdItem ---

TDataRdItem::TDataRdItem()
    : RecReserve(std::make_unique<TDataRdRecReserve>()), GetRd(std::make_unique<TGetRd>())
{
}

TDataRdItem::~TDataRdItem()
{
    GetRd.reset();
    RecReserve.reset();
}

// --- TDataRdItems ---

TDataRdItem* TDataRdItems::Add()
{
    auto item = std::make_unique<TDataRdItem>();
    // Index is taken before the push, so it equals the entry's position: the first entry gets 0,
    // the second 1.
    item->Index = Count();
    TDataRdRecReserveItems& list = item->RecReserve->Items;
    // The callbacks capture the item set, not the owner, and check Owner on every call, so events
    // stop reaching TDataRd once Owner is null.
    list.OnAdd = [this](TDataRdRecReserveItems*, TDataRdRecReserveItemsEx* items) {
        if (Owner)
            Owner->RecReserveAdded(items);
    };
    list.OnDelete = [this](TDataRdRecReserveItems*, TDataRdRecReserveItemsEx* items) {
        if (Owner)
            Owner->RecReserveDeleted(items);
    };
    list.OnClear = [this](TDataRdRecReserveItems*) {
        if (Owner)
            Owner->RecReserveCleared();
    };
    items_.push_back(std::move(item));
    return items_.back().get();
}

void TDataRdItems::Clear()
{
    // The entries leave the set before they are freed: a receiver of the
    // removal events that walks the set meets none of them half-freed.
    std::vector<std::unique_ptr<TDataRdItem>> leaving;
    leaving.swap(items_);
    for (auto& item : leaving)
        item.reset();
}

// --- TDataRd ---

TDataRd::TDataRd() = default;

TDataRd::~TDataRd()
{
    // Items is declared before the senders, so it would otherwise be destroyed after them;
    // clearing it here lets the lists' removal events reach senders that still exist.
    Items.Clear();
}

void TDataRd::RecReserveAdded(TDataRdRecReserveItemsEx* items) { EventAdded.Send(items); }
void TDataRd::RecReserveDeleted(TDataRdRecReserveItemsEx* items) { EventDeleted.Send(items); }
void TDataRd::RecReserveCleared() { EventCleared.Send(nullptr); }

bool TDataRd::SetConfig(TDataConfigRd& configRd, const TDataDefineRd& defines, TBuild build)
{
    // When configRd is Config itself the copy is skipped; otherwise Config becomes a copy of
    // configRd.
    if (&configRd != &Config)
        Config.Assign(configRd);
    Items.Clear();
    // After the copy both counts are equal; taking the minimum keeps GetItem(i) in range on both.
    const int count = std::min(Config.Items.Count(), configRd.Items.Count());
    for (int i = 0; i < count; ++i) {
        TDataRdItem* entry = Items.Add();
        const TDataConfigRdItem* recorder = Config.Items.GetItem(i);
        // A model that is not defined: an empty definition, engine 0.
        static const TDataDefineRdItem undefined;
        // MatineCode must equal a definition's Name exactly, and the first definition with that
        // name is used.
        const TDataDefineRdItem* define = defines.FindByName(recorder->MatineCode);
        if (!define)
            define = &undefined;
        entry->GetRd->SetEngine(define->Engine);
        // The option set pointer goes into configRd, not into the copy in Config, so a later
        // LoadInfo writes into the caller's configuration.
        entry->GetRd->SetInfo(&configRd.Items.GetItem(i)->Info);
        if (TDataConfigRdItem* config = entry->GetRd->GetConfig())
            config->Assign(*recorder);
        if (TDataDefineRdItem* own = entry->GetRd->GetDefine())
            own->Assign(*define);
        entry->GetRd->SetRecReserve(entry->RecReserve.get());
    }
    // Only a start-up build reads the option sets back; in both cases the result is whether the
    // info file exists.
    if (build == TBuild::StartUp)
        return LoadInfo();
    return platform::FileExists(InfoFileName());
}

std::string TDataRd::InfoFileName() { return GetTempFolder() + "tmp_rd_info.ini"; }

bool TDataRd::LoadInfo()
{
    TStringListKey key;
    const TFileRead read = InfoFile.Load(InfoFileName(), key);
    if (read == TFileRead::Missing)
        return false;
    if (read == TFileRead::Unreadable)
        return true;   // there, but unreadable: the option sets stay as they are, and so does the file
    // Each option set is read under its recorder's Name, so two recorders that share a Name read
    // the same sections.
    for (int i = 0; i < Items.Count(); ++i) {
        TGetRd& rd = *Items.GetItem(i)->GetRd;
        if (rd.GetInfo() && rd.GetConfig())
            rd.GetInfo()->LoadFromKey(key, rd.GetConfig()->Name);
    }
    return true;
}

bool TDataRd::SaveInfo() const
{
    TStringListKey key;
    for (int i = 0; i < Items.Count(); ++i) {
        const TGetRd& rd = *Items.GetItem(i)->GetRd;
        if (rd.GetInfo() && rd.GetConfig())
            rd.GetInfo()->SaveToKey(key, rd.GetConfig()->Name);
    }
    return InfoFile.Save(InfoFileName(), key);
}

void TDataRd::SaveRecReserve(TStringListKey& key) const
{
    TStringListEx header;
    header.WriteInteger("Count", Items.Count());
    key.SetSection("RD", header);
    for (int i = 0; i < Items.Count(); ++i)
        Items.GetItem(i)->RecReserve->SaveToKey(key, "RD_" + std::to_string(i));
}

void TDataRd::LoadRecReserve(const TStringListKey& key)
{
    // Each list clears itself in its own LoadFromKey, so an entry with no "RD_" + i section ends
    // up empty, and sections past the current count are ignored.
    for (int i = 0; i < Items.Count(); ++i)
        Items.GetItem(i)->RecReserve->LoadFromKey(key, "RD_" + std::to_string(i));
}

void TDataRd::SaveConfigToKey(TStringListKey& key) const
{
    TStringListEx header;
    header.WriteInteger("Count", Items.Count());
    key.SetSection("RD_Config", header);
    const TStringListEx empty;
    for (int i = 0; i < Items.Count(); ++i) {
        key.SetSection("RD_Config_" + std::to_string(i), empty);
        key.SetSection("RD_Chanel_" + std::to_string(i), empty);
    }
}
