// The recorder set: entries built from the configuration and the model
// definitions, the gathered list events, and its files (temp/tmp_rd_info.ini,
// rdrec.ini and the recorder sections of test.ini).
#include "RdTestKit.h"

#include "recorder/DataRd.h"
#include "recorder/GetRdX5.h"
#include "recorder/GetRdXD91.h"
#include "support/StringListKey.h"

#include <memory>
#include <vector>

using namespace rdtest;

namespace {

// Each test builds its own settings. The two definitions are RD-X5 (engine 0) and RD-XD91 (engine
// 5, with one encode entry), and recorders name one of them by model.
struct TSetup {
    TDataConfigRd Config;   // the application's own recorder configuration
    TDataDefineRd Defines;

    TSetup()
    {
        TDataDefineRdItem* x5 = Defines.Items.Add();
        x5->Name = "RD-X5";
        x5->Engine = 0;
        TDataDefineRdItem* xd = Defines.Items.Add();
        xd->Name = "RD-XD91";
        xd->Engine = 5;
        auto* e = xd->Encode.Items.Add();
        e->NameInfo = "VR";
        e->Value = "1";
    }

    // Appends one recorder that points at the emulator host and returns it so a test can change it
    // further. The model name goes into MatineCode, and TDataRd looks that up among Defines.
    TDataConfigRdItem* AddRecorder(const std::string& name, const std::string& model, int port = 80)
    {
        TDataConfigRdItem* r = Config.Items.Add();
        r->Name = name;
        r->MatineCode = model;
        r->Host = TRecorderEmulator::Host();
        r->Port = port;
        return r;
    }
};

// Records what the set's three senders send, in order.
struct TEventLog {
    // One receiver per sender of the set. Each keeps binding only while it lives, so the log must
    // outlive any event it is meant to catch.
    TMultiEventReceive Added, Deleted, Cleared;
    std::vector<std::string> Events;

    explicit TEventLog(TDataRd& set)
    {
        // The added and deleted senders pass a reservation list, which is logged by its count. The
        // cleared sender's argument is logged only as null or not.
        Added.OnUpdate = [this](TMultiEventReceive*, void* arg) {
            Events.push_back("added " + std::to_string(static_cast<TDataRdRecReserveItemsEx*>(arg)->Count()));
        };
        Deleted.OnUpdate = [this](TMultiEventReceive*, void* arg) {
            Events.push_back("deleted " + std::to_string(static_cast<TDataRdRecReserveItemsEx*>(arg)->Count()));
        };
        Cleared.OnUpdate = [this](TMultiEventReceive*, void* arg) {
            Events.push_back(arg ? "cleared with something" : "cleared");
        };
        Added.SetSend(&set.EventAdded);
        Deleted.SetSend(&set.EventDeleted);
        Cleared.SetSend(&set.EventCleared);
    }
};

// The comment holds CR LF, a comma and an ampersand, so the file round trip checks that all three
// survive. Start mode 8 gives the item a date mode that can be checked after loading.
void AddReservation(TDataRd& set, int recorder, const std::string& title)
{
    auto item = std::make_unique<TDataRdRecReserveItem>();
    item->Title = title;
    item->Comment = "一行目\r\n二行目, & 三";
    item->DateTime.DateTimeStart.SetMode(8);
    set.Items.GetItem(recorder)->RecReserve->Items.Add(std::move(item));
}

// Section names in the order the key holds them, which is the order the set wrote them.
std::vector<std::string> SectionNames(const TStringListKey& key)
{
    std::vector<std::string> names;
    for (int i = 0; i < key.SectionCount(); ++i)
        names.push_back(key.SectionName(i));
    return names;
}

}  // namespace

class TestDataRd : public QObject {
    Q_OBJECT

private slots:
    void eachRecorderGetsTheDriverOfItsModel()
    {
        TProgramFolder folder;
        TSetup s;
        s.AddRecorder("Living", "RD-XD91");
        s.AddRecorder("Bed", "RD-X9");   // a model without a definition
        TDataRd set;
        // A first build with the default build kind is expected to return false. The start-up
        // build is the one that reports true.
        QVERIFY(!set.SetConfig(s.Config, s.Defines));
        QCOMPARE(set.Items.Count(), 2);
        // Index is the entry's position in the set.
        QCOMPARE(set.Items.GetItem(1)->Index, 1);
        TGetRd& living = *set.Items.GetItem(0)->GetRd;
        QVERIFY(dynamic_cast<TGetRdXD91*>(living.Driver()));
        QCOMPARE(living.GetConfig()->Name, std::string("Living"));
        QCOMPARE(living.GetDefine()->Name, std::string("RD-XD91"));
        QCOMPARE(living.GetDefine()->Encode.Items.Count(), 1);
        // The driver fills the option set the settings themselves hold.
        QCOMPARE(living.GetInfo(), &s.Config.Items.GetItem(0)->Info);
        // The driver works on the entry's own reservation list, so a list read lands in the set.
        QCOMPARE(living.Driver()->RecReserve, set.Items.GetItem(0)->RecReserve.get());
        // RD-X9 has no definition: the test expects the X5 driver, engine 0 and an empty
        // definition rather than a null one.
        TGetRd& bed = *set.Items.GetItem(1)->GetRd;
        QVERIFY(dynamic_cast<TGetRdX5*>(bed.Driver()));
        QCOMPARE(int(bed.Engine()), 0);
        QCOMPARE(bed.GetDefine()->Name, std::string());
        QCOMPARE(bed.GetDefine()->Encode.Items.Count(), 0);
        // The set keeps its own copy of the configuration. The driver's Info is the caller's, not
        // this copy's.
        QCOMPARE(set.Config.Items.Count(), 2);
        QVERIFY(&set.Config.Items.GetItem(0)->Info != living.GetInfo());
    }

    // Rebuilding announces every old list's removal, then builds empty lists.
    void rebuildingAnnouncesTheOldListsThenStartsEmpty()
    {
        TProgramFolder folder;
        TSetup s;
        s.AddRecorder("A", "RD-X5");
        s.AddRecorder("B", "RD-X5");
        TDataRd set;
        set.SetConfig(s.Config, s.Defines);
        TEventLog log(set);
        AddReservation(set, 0, "1");
        AddReservation(set, 0, "2");
        AddReservation(set, 1, "3");
        // Each add sends one event carrying only the added item, so the count is 1 even when the
        // list already held one.
        QCOMPARE(log.Events, (std::vector<std::string>{"added 1", "added 1", "added 1"}));
        log.Events.clear();
        set.SetConfig(s.Config, s.Defines, TDataRd::TBuild::AfterSettings);
        // For each recorder in order: a deleted event with the whole old list (2, then 1), then a
        // cleared event with no argument.
        QCOMPARE(log.Events, (std::vector<std::string>{"deleted 2", "cleared", "deleted 1", "cleared"}));
        QCOMPARE(set.Items.Count(), 2);
        QCOMPARE(set.Items.GetItem(0)->RecReserve->Items.Count(), 0);
        QCOMPARE(set.Items.GetItem(1)->RecReserve->Items.Count(), 0);
    }

    // A receiver of the removal events may walk the set (the reservation
    // look-ups do): while the old entries go, the set shows none of them
    // rather than half-freed ones.
    void theSetCanBeWalkedWhileItsListsGo()
    {
        TProgramFolder folder;
        TSetup s;
        s.AddRecorder("A", "RD-X5");
        s.AddRecorder("B", "RD-X5");
        TDataRd set;
        set.SetConfig(s.Config, s.Defines);
        AddReservation(set, 0, "1");
        AddReservation(set, 1, "2");
        // IndexOfRdByReserve walks the lists this provider returns, which here are the set's live
        // entries.
        SetRdReserveListsProvider([&set] {
            std::vector<const TDataRdRecReserveItems*> lists;
            for (int i = 0; i < set.Items.Count(); ++i)
                lists.push_back(&set.Items.GetItem(i)->RecReserve->Items);
            return lists;
        });
        std::vector<int> found;
        TMultiEventReceive deleted;
        deleted.OnUpdate = [&found](TMultiEventReceive*, void* arg) {
            auto* items = static_cast<TDataRdRecReserveItemsEx*>(arg);
            for (int i = 0; i < items->Count(); ++i)
                found.push_back(IndexOfRdByReserve(items->GetItem(i)));
        };
        deleted.SetSend(&set.EventDeleted);
        set.SetConfig(s.Config, s.Defines, TDataRd::TBuild::AfterSettings);
        // Reset before the checks, so later tests do not call a provider that captured this local
        // set.
        SetRdReserveListsProvider(nullptr);
        // While the old lists go, no entry is visible, so neither old reservation is found and
        // both give -1.
        QCOMPARE(found, (std::vector<int>{-1, -1}));
        QCOMPARE(set.Items.Count(), 2);
    }

    void destroyingTheSetStillAnnouncesItsLists()
    {
        TProgramFolder folder;
        TSetup s;
        s.AddRecorder("A", "RD-X5");
        auto set = std::make_unique<TDataRd>();
        set->SetConfig(s.Config, s.Defines);
        AddReservation(*set, 0, "1");
        std::vector<std::string> events;
        {
            TEventLog log(*set);
            // The set is destroyed while the log is still bound, so its destructor's events are
            // caught. They are copied out before the log goes.
            set.reset();
            events = log.Events;
        }
        QCOMPARE(events, (std::vector<std::string>{"deleted 1", "cleared"}));
    }

    void theReservationFileHoldsEveryRecordersList()
    {
        TProgramFolder folder;
        TSetup s;
        s.AddRecorder("A", "RD-X5");
        s.AddRecorder("B", "RD-XD91");
        TDataRd set;
        set.SetConfig(s.Config, s.Defines);
        AddReservation(set, 0, "朝");
        AddReservation(set, 0, "昼");
        AddReservation(set, 0, "夜");
        TStringListKey key;
        set.SaveRecReserve(key);
        // RD holds the recorder count. RD_n holds recorder n's count, and RD_n_m holds its m-th
        // reservation. Recorder 1 has no reservations, so it gets only RD_1 with Count 0.
        QCOMPARE(SectionNames(key), (std::vector<std::string>{"RD", "RD_0", "RD_0_0", "RD_0_1", "RD_0_2", "RD_1"}));
        QCOMPARE(key.GetSection("RD")->ReadInteger("Count", -1), 2);
        QCOMPARE(key.GetSection("RD_0")->ReadInteger("Count", -1), 3);
        QCOMPARE(key.GetSection("RD_1")->ReadInteger("Count", -1), 0);
        const std::string path = folder.Program + "rdrec.ini";
        QVERIFY(key.SaveToFile(path));

        TDataRd other;
        other.SetConfig(s.Config, s.Defines);
        // This reservation must vanish: loading replaces every list, so recorder 1 ends with the
        // file's zero entries.
        AddReservation(other, 1, "消える");
        TStringListKey loaded;
        QVERIFY(loaded.LoadFromFile(path));
        other.LoadRecReserve(loaded);
        const TDataRdRecReserveItems& first = other.Items.GetItem(0)->RecReserve->Items;
        QCOMPARE(first.Count(), 3);
        QCOMPARE(first.GetItem(1)->Title, std::string("昼"));
        QCOMPARE(first.GetItem(2)->Comment, std::string("一行目\r\n二行目, & 三"));
        QCOMPARE(first.GetItem(0)->DateTime.DateTimeStart.Mode, std::uint8_t(8));
        QCOMPARE(other.Items.GetItem(1)->RecReserve->Items.Count(), 0);
    }

    // The current recorders decide, not the saved count.
    void loadingReadsTheRecordersOfTheSet()
    {
        TProgramFolder folder;
        TSetup three;
        for (const char* n : {"A", "B", "C"})
            three.AddRecorder(n, "RD-X5");
        TDataRd big;
        big.SetConfig(three.Config, three.Defines);
        for (int i = 0; i < 3; ++i)
            AddReservation(big, i, std::to_string(i));
        TStringListKey key;
        big.SaveRecReserve(key);

        TSetup two;
        two.AddRecorder("A", "RD-X5");
        two.AddRecorder("B", "RD-X5");
        TDataRd small;
        small.SetConfig(two.Config, two.Defines);
        // Three lists were saved but the set has two recorders, so only RD_0 and RD_1 are read.
        small.LoadRecReserve(key);
        QCOMPARE(small.Items.GetItem(0)->RecReserve->Items.GetItem(0)->Title, std::string("0"));
        QCOMPARE(small.Items.GetItem(1)->RecReserve->Items.GetItem(0)->Title, std::string("1"));

        TSetup one;
        one.AddRecorder("A", "RD-X5");
        TDataRd single;
        single.SetConfig(one.Config, one.Defines);
        TStringListKey oneKey;
        single.SaveRecReserve(oneKey);
        // The key has RD_0 with Count 0 and no RD_1. Both lists are still emptied, which shows
        // that a missing section clears a list too.
        small.LoadRecReserve(oneKey);
        QCOMPARE(small.Items.GetItem(0)->RecReserve->Items.Count(), 0);
        QCOMPARE(small.Items.GetItem(1)->RecReserve->Items.Count(), 0);
    }

    // The option sets read from the recorders come back at the next start,
    // but a rebuild after the settings dialog keeps the lists just read.
    void optionSetsComeBackAtStartUpOnly()
    {
        TProgramFolder folder;
        TSetup s;
        s.AddRecorder("Living", "RD-X5");
        TDataRd set;
        QVERIFY(!set.SetConfig(s.Config, s.Defines));
        // The rate is added to the caller's settings after the build. SaveInfo still writes it,
        // because the set saves the same option sets the drivers fill.
        auto* rate = s.Config.Items.GetItem(0)->Info.Rate.Items.Add();
        rate->NameList = "MN 5.0";
        rate->Value = "20";
        rate->Mode = 20;
        QVERIFY(set.SaveInfo());
        QCOMPARE(TDataRd::InfoFileName(), folder.Program + "temp/tmp_rd_info.ini");
        TStringListKey file;
        QVERIFY(file.LoadFromFile(TDataRd::InfoFileName()));
        QVERIFY(file.GetSection("Living_Rate"));
        // Sections are named recorder name, underscore, list name, with BCMedhia written first.
        QCOMPARE(file.SectionName(0), std::string("Living_BCMedhia"));

        // A new start: the settings hold no option lists yet.
        TSetup restart;
        restart.AddRecorder("Living", "RD-X5");
        TDataRd again;
        // A start-up build reads the saved option sets back into the caller's empty settings and
        // returns true.
        QVERIFY(again.SetConfig(restart.Config, restart.Defines, TDataRd::TBuild::StartUp));
        const auto& rates = restart.Config.Items.GetItem(0)->Info.Rate.Items;
        QCOMPARE(rates.Count(), 1);
        QCOMPARE(rates.GetItem(0)->Value, std::string("20"));
        QCOMPARE(int(rates.GetItem(0)->Mode), 20);

        // After the settings dialog the lists as the settings hold them stay.
        auto* fresh = restart.Config.Items.GetItem(0)->Info.Rate.Items.Add();
        fresh->Value = "41";
        // A rebuild after the settings dialog does not reload the file, so the added rate stays
        // beside the loaded one: 2.
        QVERIFY(again.SetConfig(restart.Config, restart.Defines, TDataRd::TBuild::AfterSettings));
        QCOMPARE(rates.Count(), 2);
    }

    // The driver's detail read fills the settings' own option set.
    void aDetailReadFillsTheSettingsOptionSet()
    {
        TProgramFolder folder;
        TRecorderEmulator emu(TEmuGeneration::X5);
        emu.Start();
        TSetup s;
        s.AddRecorder("Living", "RD-X5", emu.Port());
        TDataRd set;
        set.SetConfig(s.Config, s.Defines);
        TGetRd& rd = *set.Items.GetItem(0)->GetRd;
        bool done = false;
        rd.SetOnFinish([&](TGetRdStanderd*) { done = true; });
        rd.GetRdInfo();
        QVERIFY(platform::ProcessEventsUntil([&] { return done; }, 5000));
        // The detail read fills the caller's settings with 10 genres, while the set's own copy
        // stays empty.
        QCOMPARE(s.Config.Items.GetItem(0)->Info.Genre.Items.Count(), 10);
        QCOMPARE(set.Config.Items.GetItem(0)->Info.Genre.Items.Count(), 0);
    }

    void theConfigSectionsOfTheTestFile()
    {
        TProgramFolder folder;
        TSetup s;
        s.AddRecorder("A", "RD-X5");
        s.AddRecorder("B", "RD-X5");
        TDataRd set;
        set.SetConfig(s.Config, s.Defines);
        TStringListKey key;
        set.SaveConfigToKey(key);
        // RD_Config holds the count. Each recorder then gets its Config section followed by its
        // Chanel section, in recorder order.
        QCOMPARE(SectionNames(key), (std::vector<std::string>{"RD_Config", "RD_Config_0", "RD_Chanel_0",
                                                              "RD_Config_1", "RD_Chanel_1"}));
        QCOMPARE(key.GetSection("RD_Config")->ReadInteger("Count", -1), 2);
        // The test expects recorder 1's config section to hold no lines.
        QCOMPARE(key.GetSection("RD_Config_1")->Count(), 0);
    }
};

QTEST_MAIN(TestDataRd)
#include "test_datard.moc"
