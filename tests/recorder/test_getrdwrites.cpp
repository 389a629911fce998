// Recorder writes touch only the entry asked for. Against the loopback
// recorder emulator, for every X5-generation model and for RD-XD91: a busy
// notice instead of the list, entries that appear or vanish between two
// steps of an add, a change or a delete, folder names whose bytes end in a
// marker byte, LF-only entry pages and a list row with a signed date. After
// each operation the emulator's reservations are compared with what they
// should be: nothing but the target has changed.
#include "RdTestKit.h"

#include "platform/Barrier.h"
#include "recorder/RdPageText.h"
#include "support/Errors.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

using namespace rdtest;
using testhelpers::TEmuRequest;

namespace {

// What the recorder keeps of an entry, as one text per entry.
std::vector<std::string> State(const TRecorderEmulator& emu)
{
    std::vector<std::string> state;
    for (const TEmuEntry& e : const_cast<TRecorderEmulator&>(emu).Entries()) {
        std::string text = std::to_string(e.Id) + "|" + e.Title + "|" + e.Channel + "|" + e.Date + "|" +
                           std::to_string(e.StartHour) + ":" + std::to_string(e.StartMinute) + "-" +
                           std::to_string(e.EndHour) + ":" + std::to_string(e.EndMinute) + "|" + e.Folder + "|" +
                           (e.Exec ? "on" : "off");
        for (const auto& f : e.Form)
            text += "|" + f.first + "=" + f.second;
        state.push_back(text);
    }
    return state;
}

const char* EngineName(int engine)
{
    switch (engine) {
    case kEngineX5: return "X5";
    case kEngineXS46: return "XS46";
    case kEngineH1: return "H1";
    case kEngineH1Ex: return "H1EX";
    default: return "XD91";
    }
}

const int kEngines[] = {kEngineX5, kEngineXS46, kEngineH1, kEngineH1Ex, kEngineXD91};

void AddEngines()
{
    QTest::addColumn<int>("engine");
    for (int engine : kEngines)
        QTest::newRow(EngineName(engine)) << engine;
}

// Rows "<engine> <case>" for every engine and case, with the case's value
// in column.
template <class T>
void AddEngineCases(const char* column, std::initializer_list<std::pair<const char*, T>> cases)
{
    QTest::addColumn<int>("engine");
    QTest::addColumn<T>(column);
    for (int engine : kEngines)
        for (const auto& c : cases)
            QTest::addRow("%s %s", EngineName(engine), c.first) << engine << c.second;
}

// A one-time booking that an add can post.
std::unique_ptr<TDataRdRecReserveItem> Booking(const std::string& title)
{
    auto booking = std::make_unique<TDataRdRecReserveItem>();
    TDataRdRecReserveItem& item = *booking;
    item.Execution = true;
    item.Title = title;
    item.ChannelStr = "4";
    item.BCMedhiaStr = "0";
    SetOneTime(item, 2004, 5, 21, 19, 0, 20, 0);
    return booking;
}

TEmuEntry Intruder() { return Entry("臨時ニュース", "1NHK総合", "2004/05/17", 6, 0, 6, 30); }

// Starts operation ("add" of a booking 追加, "change" of entry 1 into
// changed, "delete" of entry 1, "list").
void Start(TRecorder& rd, const QString& operation, const TDataRdRecReserveItem& changed)
{
    if (operation == "add")
        rd.Rd.AddRecReserve(*Booking("追加"));
    else if (operation == "change")
        rd.Rd.ChangeRecReserve(1, changed);
    else if (operation == "delete")
        rd.Rd.DeleteRecReserve(1);
    else
        rd.Rd.GetRecReserveList();
}

const TEmuRequest* LastPost(const TRecorderEmulator& emu)
{
    const TEmuRequest* post = nullptr;
    for (const auto& r : emu.Requests())
        if (r.Method == "POST")
            post = &r;
    return post;
}

std::vector<std::string> Titles(const TDataRdRecReserve& list)
{
    std::vector<std::string> titles;
    for (int i = 0; i < list.Items.Count(); ++i)
        titles.push_back(list.Items.GetItem(i)->Title);
    return titles;
}

}  // namespace

class TestGetRdWrites : public QObject {
    Q_OBJECT

private slots:
    void init() { platform::SetExceptionReporter(nullptr); }

    // The recorder answers the list read with a busy notice. It is no empty
    // list: nothing is selected, written or deleted, and the reservation
    // list keeps what it held.
    void aBusyNoticeIsNoList_data()
    {
        AddEngineCases<QString>("operation",
                                {{"add", "add"}, {"change", "change"}, {"delete", "delete"}, {"list", "list"}});
    }
    void aBusyNoticeIsNoList()
    {
        QFETCH(int, engine);
        QFETCH(QString, operation);
        auto emu = MakeEmulator(engine);
        TRecorder rd(engine, emu->Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRdInfo(); }).finished, 1);
        const std::vector<std::string> before = State(*emu);
        const std::vector<std::string> listed = Titles(rd.List);
        TDataRdRecReserveItem changed;
        changed.Assign(rd.Entry(1));
        changed.Title = "書き換え";
        emu->AddFault(TEmuFault::Busy, "program.htm");
        emu->ClearRequests();
        const TOutcome outcome = rd.Run([&] { Start(rd, operation, changed); });
        QCOMPARE(outcome.finished, 0);
        QCOMPARE(outcome.failed, 1);
        QCOMPARE(outcome.code, kRdErrorEntryNotFound);
        Settle();
        QCOMPARE(Targets(*emu), (std::vector<std::string>{"GET " + FramePath(engine), "GET " + ListPath(*emu)}));
        QCOMPARE(State(*emu), before);
        QCOMPARE(Titles(rd.List), listed);
        QVERIFY(!rd.Driver().Running());
    }

    // The recorder answers the entry page of an add or of a delete with a
    // busy notice. The notice shows no title and no date, as a blank form or
    // an untitled entry does, but it is no entry page: the step fails and
    // nothing is written.
    void aBusyNoticeIsNoEntryPage_data()
    {
        AddEngineCases<QString>("operation", {{"add", "add"}, {"delete", "delete"}});
    }
    void aBusyNoticeIsNoEntryPage()
    {
        QFETCH(int, engine);
        QFETCH(QString, operation);
        auto emu = MakeEmulator(engine);
        emu->Entries()[1].Title.clear();
        TRecorder rd(engine, emu->Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRdInfo(); }).finished, 1);
        const std::vector<std::string> before = State(*emu);
        emu->AddFault(TEmuFault::Busy, IsXd91(engine) ? "/rsvinfo.htm" : "/proginfo.htm");
        emu->ClearRequests();
        TDataRdRecReserveItem unused;
        const TOutcome outcome = rd.Run([&] { Start(rd, operation, unused); });
        Settle();
        QCOMPARE(outcome.finished, 0);
        QCOMPARE(outcome.failed, 1);
        QCOMPARE(outcome.code, kRdErrorEntryNotFound);
        QCOMPARE(emu->CountRequests("entry.htm") + emu->CountRequests("delete.htm"), 0);
        QCOMPARE(State(*emu), before);
        QVERIFY(!rd.Driver().Running());
    }

    // The recorder carries out the write, then the list read that follows
    // gets a busy notice, or no answer to it and its two retries. The write
    // is not reported as one never made: the operation fails with
    // kRdErrorListNotRead, the recorder holds the write, and the list keeps
    // what it had.
    void aWriteFollowedByAnUnreadListIsReportedSo_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("busy");
        for (int engine : kEngines)
            for (const char* operation : {"add", "change", "delete"})
                for (bool busy : {true, false})
                    QTest::addRow("%s %s %s", EngineName(engine), operation, busy ? "busy" : "no answer")
                        << engine << QString(operation) << busy;
    }
    void aWriteFollowedByAnUnreadListIsReportedSo()
    {
        QFETCH(int, engine);
        QFETCH(QString, operation);
        QFETCH(bool, busy);
        auto emu = MakeEmulator(engine);
        TRecorder rd(engine, emu->Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRdInfo(); }).finished, 1);
        const std::vector<std::string> listed = Titles(rd.List);
        TDataRdRecReserveItem changed;
        changed.Assign(rd.Entry(1));
        changed.Title = "書き換え";
        const int targetId = emu->Entries()[1].Id;
        emu->BeforeRequest(operation == "delete" ? "delete.htm" : "entry.htm", [&] {
            if (busy)
                emu->AddFault(TEmuFault::Busy, "program.htm");
            else
                emu->AddFault(TEmuFault::CloseEmpty, "program.htm", 3);
        });
        emu->ClearRequests();
        const TOutcome outcome = rd.Run([&] { Start(rd, operation, changed); });
        QCOMPARE(outcome.finished, 0);
        QCOMPARE(outcome.failed, 1);
        QCOMPARE(outcome.code, kRdErrorListNotRead);
        Settle();
        QCOMPARE(emu->CountRequests(ListPath(*emu)), busy ? 2 : 4);
        const std::vector<TEmuEntry>& entries = emu->Entries();
        if (operation == "add") {
            QCOMPARE(static_cast<int>(entries.size()), 4);
            QCOMPARE(entries.back().Title, std::string("追加"));
        } else if (operation == "change") {
            QCOMPARE(entries[1].Id, targetId);
            QCOMPARE(entries[1].Title, std::string("書き換え"));
        } else {
            QCOMPARE(static_cast<int>(entries.size()), 2);
            for (const TEmuEntry& e : entries)
                QVERIFY(e.Id != targetId);
        }
        QCOMPARE(Titles(rd.List), listed);
        QVERIFY(!rd.Driver().Running());
    }

    // An entry appears between the add's list read and its selection of the
    // new slot. The X5 generation selects by position: the form it opens is
    // that entry's, so the add writes nothing, also when the entry has no
    // title but a date or a repeat mode. RD-XD91 asks for a new entry by id
    // 0 and adds beside it.
    void anAddWritesOnlyIntoABlankEntry_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("at");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QByteArray>("date");
        const QByteArray title = QByteArray::fromStdString(Intruder().Title);
        const QByteArray date = QByteArray::fromStdString(Intruder().Date);
        for (int engine : kEngines) {
            QTest::addRow("%s appended", EngineName(engine)) << engine << 3 << title << date;
            QTest::addRow("%s in front", EngineName(engine)) << engine << 0 << title << date;
            QTest::addRow("%s untitled with a date", EngineName(engine)) << engine << 3 << QByteArray() << date;
            QTest::addRow("%s untitled with a repeat mode", EngineName(engine))
                << engine << 3 << QByteArray() << QByteArray("毎日");
        }
    }
    void anAddWritesOnlyIntoABlankEntry()
    {
        QFETCH(int, engine);
        QFETCH(int, at);
        QFETCH(QByteArray, title);
        QFETCH(QByteArray, date);
        auto emu = MakeEmulator(engine);
        TRecorder rd(engine, emu->Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRdInfo(); }).finished, 1);
        TEmuEntry intruder = Intruder();
        intruder.Title = title.toStdString();
        intruder.Date = date.toStdString();
        emu->BeforeRequest(SelectPath(engine, *emu), [&] { emu->AddEntry(intruder, at); });
        std::vector<std::string> expected = State(*emu);
        emu->ClearRequests();
        const TOutcome outcome = rd.Run([&] { rd.Rd.AddRecReserve(*Booking("追加")); });
        Settle();
        std::vector<std::string> after = State(*emu);
        if (IsXd91(engine)) {
            QCOMPARE(outcome.finished, 1);
            QCOMPARE(emu->CountRequests("entry.htm", "POST"), 1);
            QCOMPARE(static_cast<int>(after.size()), 5);
            QCOMPARE(emu->Entries().back().Title, std::string("追加"));
            after.pop_back();   // the new entry
        } else {
            QCOMPARE(outcome.failed, 1);
            QCOMPARE(outcome.code, kRdErrorEntryNotFound);
            QCOMPARE(emu->CountRequests("entry.htm"), 0);
            QCOMPARE(Targets(*emu).back(), "GET /program/" + std::to_string(emu->PageId()) + "/proginfo.htm");
        }
        after.erase(after.begin() + at);   // the entry that appeared
        QCOMPARE(after, expected);
    }

    // Between the delete's re-read and its selection an entry appears in
    // front of the target, or the one in front of it goes. The X5
    // generation's selection by position then points at a neighbour, whose
    // page does not show the target: nothing is deleted. RD-XD91 selects by
    // id and deletes the target.
    void aDeleteRemovesOnlyItsTarget_data()
    {
        AddEngineCases<bool>("insert", {{"inserted", true}, {"removed", false}});
    }
    void aDeleteRemovesOnlyItsTarget()
    {
        QFETCH(int, engine);
        QFETCH(bool, insert);
        auto emu = MakeEmulator(engine);
        TRecorder rd(engine, emu->Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRdInfo(); }).finished, 1);
        const int targetId = emu->Entries()[1].Id;
        std::vector<std::string> expected;   // the entries once the change between the steps is made
        emu->BeforeRequest(SelectPath(engine, *emu), [&] {
            if (insert)
                emu->AddEntry(Intruder(), 0);
            else
                emu->RemoveEntry(0);
            expected = State(*emu);
        });
        emu->ClearRequests();
        const TOutcome outcome = rd.Run([&] { rd.Rd.DeleteRecReserve(1); });
        Settle();
        if (IsXd91(engine)) {
            QCOMPARE(outcome.finished, 1);
            for (const TEmuEntry& e : emu->Entries())
                QVERIFY(e.Id != targetId);
            expected.erase(expected.begin() + (insert ? 2 : 0));   // the target, and only it, is gone
            QCOMPARE(rd.List.Items.Count(), insert ? 3 : 1);
        } else {
            QCOMPARE(outcome.failed, 1);
            QCOMPARE(outcome.code, kRdErrorEntryNotFound);
            QCOMPARE(emu->CountRequests("delete.htm"), 0);
            QCOMPARE(static_cast<int>(emu->Entries().size()), insert ? 4 : 2);
            QCOMPARE(Titles(rd.List), (std::vector<std::string>{"朝のニュース", "ドラマ", "映画"}));
        }
        QCOMPARE(State(*emu), expected);
    }

    // The change reads the list again, selects its entry by the identity of
    // the list entry the caller saw, checks the entry page and posts the
    // caller's edits over that entry only. An entry that appeared after the
    // caller's detail read is passed over; one that appears between the
    // change's own re-read and its selection stops the X5 generation's
    // change before the post.
    void aChangePostsOverItsTargetOnly_data()
    {
        AddEngineCases<bool>("late", {{"after the detail read", false}, {"after the re-read", true}});
    }
    void aChangePostsOverItsTargetOnly()
    {
        QFETCH(int, engine);
        QFETCH(bool, late);
        auto emu = MakeEmulator(engine);
        TRecorder rd(engine, emu->Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveList(); }).finished, 1);
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveDetail(2); }).finished, 1);
        const int targetId = emu->Entries()[2].Id;
        TDataRdRecReserveItem edited;
        edited.Assign(*rd.Driver().RecReserveItem);
        edited.Title = "映画（延長）";
        edited.DateTime.DateTimeStop.Hour = 2;
        // The recorder's entries once the intruder is in, before anything is written.
        std::vector<std::string> before;
        auto intrude = [&] {
            emu->AddEntry(Intruder(), 0);
            before = State(*emu);
        };
        if (late)
            emu->BeforeRequest(SelectPath(engine, *emu), intrude);
        else
            intrude();
        emu->ClearRequests();
        const TOutcome outcome = rd.Run([&] { rd.Rd.ChangeRecReserve(2, edited); });
        Settle();
        std::vector<std::string> after = State(*emu);
        if (late && !IsXd91(engine)) {
            QCOMPARE(outcome.failed, 1);
            QCOMPARE(outcome.code, kRdErrorEntryNotFound);
            QCOMPARE(emu->CountRequests("entry.htm"), 0);
            QCOMPARE(after, before);
            return;
        }
        QCOMPARE(outcome.finished, 1);
        // The read steps come before the one post; the target stands fourth
        // in the list the change read (third when the intruder came later).
        const std::string id = std::to_string(emu->PageId());
        const std::string query = IsXd91(engine) ? "?" + std::to_string(targetId) + (late ? "&3" : "&4") : "";
        const std::string select = IsXd91(engine) ? "/reserve/" + id + "/b_rsvinfo.htm" + query
                                                  : "/program/" + id + "/b_proginfo.htm?3";
        const std::string detail =
            IsXd91(engine) ? "/reserve/" + id + "/rsvinfo.htm" + query : "/program/" + id + "/proginfo.htm";
        QCOMPARE(Targets(*emu), (std::vector<std::string>{"GET " + FramePath(engine), "GET " + ListPath(*emu),
                                                          "GET " + select, "GET " + detail,
                                                          "POST /program/" + id + "/entry.htm", "GET " + ListPath(*emu)}));
        const TEmuEntry& target = emu->Entries()[3];
        QCOMPARE(target.Id, targetId);
        QCOMPARE(target.Title, std::string("映画（延長）"));
        QCOMPARE(target.EndHour, 2);
        after.erase(after.begin() + 3);
        before.erase(before.begin() + 3);
        QCOMPARE(after, before);
        QCOMPARE(rd.List.Items.Count(), 4);
        QCOMPARE(rd.Entry(3).Title, std::string("映画（延長）"));
    }

    // A daily series: between the re-read of a change or a delete and its
    // selection an entry of the same title comes in front of the target,
    // differing from it in one field the entry page shows. The X5
    // generation's selection by position then opens that entry, and the
    // page check tells it from the target by that field alone: nothing is
    // written. RD-XD91 selects by reservation number and writes the target.
    void aSameTitledNeighbourIsNeverWritten_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("field");
        const char* const fields[] = {"repeat mode", "date", "start hour", "start minute", "stop hour",
                                      "stop minute", "channel"};
        for (int engine : kEngines)
            for (const char* operation : {"change", "delete"})
                for (const char* field : fields)
                    QTest::addRow("%s %s %s", EngineName(engine), operation, field)
                        << engine << QString(operation) << (QString(field) == "repeat mode" ? 1 : 2)
                        << QString(field);
    }
    void aSameTitledNeighbourIsNeverWritten()
    {
        QFETCH(int, engine);
        QFETCH(QString, operation);
        QFETCH(int, target);
        QFETCH(QString, field);
        auto emu = MakeEmulator(engine);
        TRecorder rd(engine, emu->Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRdInfo(); }).finished, 1);
        const int targetId = emu->Entries()[static_cast<size_t>(target)].Id;
        TEmuEntry twin = emu->Entries()[static_cast<size_t>(target)];
        twin.Id = 0;
        if (field == "repeat mode")
            twin.Date = "毎日";   // the target records Monday to Friday
        else if (field == "date")
            twin.Date = "2004/05/21";
        else if (field == "start hour")
            twin.StartHour = 22;
        else if (field == "start minute")
            twin.StartMinute = 0;
        else if (field == "stop hour")
            twin.EndHour = 2;
        else if (field == "stop minute")
            twin.EndMinute = 45;
        else
            twin.Channel = "1NHK総合";
        std::vector<std::string> before;   // with the twin in, before anything is written
        emu->BeforeRequest(SelectPath(engine, *emu), [&] {
            emu->AddEntry(twin, target);
            before = State(*emu);
        });
        TDataRdRecReserveItem changed;
        changed.Assign(rd.Entry(target));
        changed.Title = "書き換え";
        emu->ClearRequests();
        const TOutcome outcome = rd.Run([&] {
            if (operation == "change")
                rd.Rd.ChangeRecReserve(target, changed);
            else
                rd.Rd.DeleteRecReserve(target);
        });
        Settle();
        std::vector<std::string> after = State(*emu);
        QCOMPARE(static_cast<int>(before.size()), 4);
        if (!IsXd91(engine)) {
            QCOMPARE(outcome.failed, 1);
            QCOMPARE(outcome.code, kRdErrorEntryNotFound);
            QCOMPARE(emu->CountRequests("entry.htm") + emu->CountRequests("delete.htm"), 0);
            QCOMPARE(after, before);
            return;
        }
        QCOMPARE(outcome.finished, 1);
        const size_t at = static_cast<size_t>(target) + 1;   // the target, behind its twin
        if (operation == "change") {
            QCOMPARE(emu->Entries()[at].Id, targetId);
            QCOMPARE(emu->Entries()[at].Title, std::string("書き換え"));
            after.erase(after.begin() + static_cast<long>(at));
        } else {
            for (const TEmuEntry& e : emu->Entries())
                QVERIFY(e.Id != targetId);
        }
        before.erase(before.begin() + static_cast<long>(at));
        QCOMPARE(after, before);
    }

    // Between the detail read's list re-read and its selection an entry
    // takes the target's place: inserted before it (the X5 generation
    // selects by position) or given the target's reservation number once the
    // target went (RD-XD91 selects by number). The page then shows that
    // entry, and the read fails without taking anything from it: an editor
    // opened on it would post its data over the target. RD-XD91 reads the
    // target by its number when the newcomer has a number of its own.
    void aDetailReadTakesNothingFromAnotherEntry_data()
    {
        AddEngineCases<bool>("reusedNumber", {{"inserted before it", false}, {"given its number", true}});
    }
    void aDetailReadTakesNothingFromAnotherEntry()
    {
        QFETCH(int, engine);
        QFETCH(bool, reusedNumber);
        auto emu = MakeEmulator(engine);
        emu->Entries()[1].Comment = "月曜から金曜";
        TRecorder rd(engine, emu->Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRdInfo(); }).finished, 1);
        const int folders = rd.Info.Folder.Items.Count();
        const int genres = rd.Info.Genre.Items.Count();
        emu->BeforeRequest(SelectPath(engine, *emu), [&] {
            TEmuEntry intruder = Intruder();
            intruder.Comment = "臨時の番組";
            intruder.Folder = "ニュース";
            if (reusedNumber) {
                intruder.Id = emu->Entries()[1].Id;
                emu->RemoveEntry(1);
            }
            emu->AddEntry(intruder, 1);
            emu->Options().Folder.push_back({"ニュース", "ニュース"});
            emu->Options().Genre.push_back({"99", "臨時"});
        });
        const TOutcome outcome = rd.Run([&] { rd.Rd.GetRecReserveDetail(1); });
        Settle();
        const TDataRdRecReserveItem& item = *rd.Driver().RecReserveItem;
        QVERIFY(item.Title != "臨時ニュース");
        QVERIFY(item.Comment != "臨時の番組");
        QVERIFY(item.Folder != "ニュース");
        if (IsXd91(engine) && !reusedNumber) {
            QCOMPARE(outcome.finished, 1);
            QCOMPARE(item.Title, std::string("ドラマ"));
            QCOMPARE(item.Comment, std::string("月曜から金曜"));
            return;
        }
        QCOMPARE(outcome.failed, 1);
        QCOMPARE(outcome.code, kRdErrorEntryNotFound);
        QCOMPARE(item.Title, std::string("ドラマ"));   // the list's copy, nothing of the page
        QVERIFY(item.Comment.empty());
        QCOMPARE(rd.Info.Folder.Items.Count(), folders);
        QCOMPARE(rd.Info.Genre.Items.Count(), genres);
        QVERIFY(!rd.Driver().Running());
    }

    // The change posts the caller's reservation as it is: its reads fill
    // neither the working reservation nor the option set, so the post is
    // built from the caller's edits and the options the caller's detail read
    // gave (RD-XD91's entry page lists a third encoder, TS, that its model
    // definition here lacks).
    void aChangePostsTheCallersReservation_data() { AddEngines(); }
    void aChangePostsTheCallersReservation()
    {
        QFETCH(int, engine);
        auto emu = MakeEmulator(engine);
        TRecorder rd(engine, emu->Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveList(); }).finished, 1);
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveDetail(0); }).finished, 1);
        TDataRdRecReserveItem edited;
        edited.Assign(*rd.Driver().RecReserveItem);
        edited.Title = "朝のニュース２";
        edited.RecRate = 20;
        edited.RecAudio = 1;
        edited.Genre = 3;
        edited.Folder = "1";
        edited.Encoder = IsXd91(engine) ? 2 : 1;
        const int encoders = rd.Info.Encode.Items.Count();
        const int genres = rd.Info.Genre.Items.Count();
        rd.Info.Genre.Items.GetItem(0)->NameInfo = "changed here";
        QCOMPARE(rd.Run([&] { rd.Rd.ChangeRecReserve(0, edited); }).finished, 1);
        const TEmuRequest* post = LastPost(*emu);
        QVERIFY(post);
        QCOMPARE(post->Field("title_name"), std::string("朝のニュース２"));
        QCOMPARE(post->Field("vrate"), std::string("20"));
        QCOMPARE(post->Field("amode"), std::string("1"));
        QCOMPARE(post->Field("genre"), std::string("3"));
        QCOMPARE(post->Field("folder"), std::string("1"));
        QCOMPARE(post->Field("enc_type"), std::string(IsXd91(engine) ? "3" : "2"));
        QCOMPARE(rd.Driver().RecReserveItem->Title, std::string("朝のニュース２"));
        QCOMPARE(rd.Info.Encode.Items.Count(), encoders);
        QCOMPARE(rd.Info.Genre.Items.Count(), genres);
        QCOMPARE(rd.Info.Genre.Items.GetItem(0)->NameInfo, std::string("changed here"));
    }

    // A folder whose name ends in "マ" (83 7D: its second byte is "}") is
    // read whole from the entry page and posted back whole.
    void aFolderNameWithATrailByteStaysWhole_data() { AddEngines(); }
    void aFolderNameWithATrailByteStaysWhole()
    {
        QFETCH(int, engine);
        auto emu = MakeEmulator(engine);
        emu->Options().Folder = {{"ルート", "ルート"}, {"ドラマ", "ドラマ"}, {"ソフト", "ソフト"}};
        emu->Entries()[1].Folder = "ドラマ";
        TRecorder rd(engine, emu->Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveList(); }).finished, 1);
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveDetail(1); }).finished, 1);
        QCOMPARE(rd.Driver().RecReserveItem->Folder, std::string("ドラマ"));
        QCOMPARE(rd.Info.Folder.Items.Count(), 3);
        QCOMPARE(rd.Info.Folder.Items.GetItem(1)->Value, std::string("ドラマ"));
        QCOMPARE(rd.Info.Folder.Items.GetItem(2)->NameInfo, std::string("ソフト"));
        TDataRdRecReserveItem edited;
        edited.Assign(*rd.Driver().RecReserveItem);
        QCOMPARE(rd.Run([&] { rd.Rd.ChangeRecReserve(1, edited); }).finished, 1);
        QCOMPARE(LastPost(*emu)->Field("folder"), std::string("ドラマ"));
        QCOMPARE(emu->Entries()[1].Folder, std::string("ドラマ"));
    }

    // An X5 entry page with bare LF line ends gives the hard disk's folders
    // only, as with CR LF: the DVD's folders that follow are not taken.
    void anLfOnlyEntryPageReadsTheSameFolders_data()
    {
        QTest::addColumn<int>("engine");
        for (int engine : {kEngineX5, kEngineXS46, kEngineH1, kEngineH1Ex})
            QTest::newRow(EngineName(engine)) << engine;
    }
    void anLfOnlyEntryPageReadsTheSameFolders()
    {
        QFETCH(int, engine);
        for (bool lfOnly : {false, true}) {
            auto emu = MakeEmulator(engine);
            emu->SetLfOnly(lfOnly);
            TRecorder rd(engine, emu->Port());
            QCOMPARE(rd.Run([&] { rd.Rd.GetRdInfo(); }).finished, 1);
            QCOMPARE(rd.Info.Folder.Items.Count(), 2);
            QCOMPARE(rd.Info.Folder.Items.GetItem(1)->NameInfo, std::string("ドラマ"));
            QCOMPARE(rd.Info.Folder.Items.IndexOfValue("100"), -1);
        }
    }

    // A list row whose date holds a sign or a number out of range is no
    // real date: the row reads so (no weekday marked), and a post of that
    // reservation fails its step with the conversion error, writing nothing.
    void aSignedDateRowIsNoRealDate_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        for (int engine : kEngines) {
            QTest::addRow("%s signed month", EngineName(engine)) << engine << QByteArray("2004/-5/17") << 0 << 17;
            QTest::addRow("%s plus sign", EngineName(engine)) << engine << QByteArray("2004/+5/17") << 0 << 17;
            QTest::addRow("%s month 13", EngineName(engine)) << engine << QByteArray("2004/13/17") << 13 << 17;
            QTest::addRow("%s signed day", EngineName(engine)) << engine << QByteArray("2004/05/-1") << 5 << 0;
        }
    }
    void aSignedDateRowIsNoRealDate()
    {
        QFETCH(int, engine);
        QFETCH(QByteArray, date);
        QFETCH(int, month);
        QFETCH(int, day);
        auto emu = MakeEmulator(engine);
        emu->Entries()[0].Date = date.toStdString();
        TRecorder rd(engine, emu->Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRdInfo(); }).finished, 1);
        const TDataRdRecReserveItem& row = rd.Entry(0);
        const auto& start = row.DateTime.DateTimeStart;
        QCOMPARE(int(start.Mode), 0);
        QCOMPARE(start.Year, 2004);
        QCOMPARE(start.Month, month);
        QCOMPARE(start.Day, day);
        for (int d = 1; d <= 7; ++d)
            QVERIFY(!start.Weekdays[static_cast<size_t>(d)]);
        QVERIFY_THROWS_EXCEPTION(EConvertError, RdDateField(row));

        std::vector<std::string> reports;
        platform::SetExceptionReporter([&](const std::string& m) { reports.push_back(m); });
        const std::vector<std::string> before = State(*emu);
        TDataRdRecReserveItem edited;
        edited.Assign(row);
        edited.Title = "日付なし";
        emu->ClearRequests();
        const TOutcome outcome = rd.Run([&] { rd.Rd.ChangeRecReserve(0, edited); });
        Settle();
        QCOMPARE(outcome.failed, 1);
        QCOMPARE(outcome.code, kRdErrorStepFailed);
        QCOMPARE(static_cast<int>(reports.size()), 1);
        // The box says in Japanese that the operation was stopped, with the
        // conversion error's own text in brackets.
        const std::string told = "予期しないエラーが起きたため、実行中の操作を中止しました（not a valid date: 2004/" +
                                 std::to_string(month) + "/" + std::to_string(day) + "）。";
        QCOMPARE(QByteArray::fromStdString(reports[0]), QByteArray::fromStdString(told));
        QCOMPARE(emu->CountRequests("entry.htm"), 0);
        QCOMPARE(State(*emu), before);
    }
};

QTEST_MAIN(TestGetRdWrites)
#include "test_getrdwrites.moc"
