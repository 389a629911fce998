// Page read-state: record identity, carrying read flags into a new page list,
// page groups and the sections.
#include "support/StringListEx.h"
#include "tv/DataTvChannel.h"
#include "tv/GetTvReadItem.h"

#include <QtTest>

#include <string>

namespace {

// Builds one analog page entry. The date is always May 2004; only day, hour and minute vary, which
// are the parts the identity checks change.
TGetTvReadItemAnalog* AddPage(TGetTvReadTvAnalogItems& list, const std::string& adr, int page,
                              int day, int hour, bool read = false, int minute = 0)
{
    TGetTvReadItemAnalog* r = list.Add();
    r->Adr = adr;
    r->Page = page;
    r->DateTime = TDateTimeCtrl(2004, 5, day, hour, minute);
    r->Readed = read;
    return r;
}

// Sheet entries differ only by channel and day; the time is always midnight.
TGetTvReadItemCS* AddSheet(TGetTvReadCSItems& list, int channel, int day, bool read = false)
{
    TGetTvReadItemCS* r = list.Add();
    r->Channel = channel;
    r->DateTime = TDateTimeCtrl(2004, 5, day, 0, 0);
    r->Readed = read;
    return r;
}

}  // namespace

class TestReadState : public QObject {
    Q_OBJECT

private slots:
    // MergeReadFlags runs on the old list with the fresh one. Afterwards old holds copies of the
    // fresh entries in fresh order, each read only when an old entry with the same address, page
    // and date-time was read. Here only the first fresh entry matches exactly; the 10:00 page
    // misses the 10:01 one, and "0131" misses on address.
    void mergeCarriesReadFlagsOfTheSamePage()
    {
        TGetTvReadTvAnalogItems old;
        AddPage(old, "0130", 0, 1, 4, true);
        AddPage(old, "0130", 1, 1, 4, true);
        AddPage(old, "0130", 0, 1, 10, true, 1);   // one minute off: another page
        TGetTvReadTvAnalogItems fresh;
        TGetTvReadItemAnalog* n1 = AddPage(fresh, "0130", 0, 1, 4);
        // Reset is set on the fresh entry and is still set after the merge. So the copy takes its
        // fields from the new entry, with only the read flag carried over from the old one.
        n1->Reset = true;
        AddPage(fresh, "0130", 0, 1, 10);
        AddPage(fresh, "0131", 1, 1, 4);           // another area
        old.MergeReadFlags(fresh);
        QCOMPARE(old.Count(), 3);
        QVERIFY(old.GetItem(0)->Readed);
        QVERIFY(old.GetItem(0)->Reset);            // Reset stays as built
        QVERIFY(!old.GetItem(1)->Readed);
        QVERIFY(!old.GetItem(2)->Readed);
        QCOMPARE(old.GetItem(2)->Adr, std::string("0131"));
        QCOMPARE(old.GetItem(1)->DateTime.Hour, 10);
        // Different pointers show old now owns its own copies, and fresh keeps all three entries.
        QVERIFY(old.GetItem(0) != fresh.GetItem(0));   // copies, in the new list's order
        QCOMPARE(fresh.Count(), 3);
    }

    // IndexOf compares address, page and the full date-time. Changing any one of them (a single
    // second, the page, or a trailing space in the address) makes the probe miss.
    void identityIncludesSeconds()
    {
        TGetTvReadTvAnalogItems list;
        AddPage(list, "0130", 2, 1, 4);
        TGetTvReadItemAnalog probe;
        probe.Adr = "0130";
        probe.Page = 2;
        probe.DateTime = TDateTimeCtrl(2004, 5, 1, 4, 0, 0);
        QCOMPARE(list.IndexOf(probe), 0);
        probe.DateTime.Second = 1;
        QCOMPARE(list.IndexOf(probe), -1);
        probe.DateTime.Second = 0;
        probe.Page = 3;
        QCOMPARE(list.IndexOf(probe), -1);
        probe.Page = 2;
        probe.Adr = "0130 ";
        QCOMPARE(list.IndexOf(probe), -1);
    }

    // Sheets match on channel and day. Only (101, day 2) was read before; the same channel on day
    // 3 and another channel on day 2 come in unread.
    void sheetsKeepTheirFlagPerDay()
    {
        TGetTvReadCSItems old;
        AddSheet(old, 101, 2, true);
        TGetTvReadCSItems fresh;
        AddSheet(fresh, 101, 2);
        AddSheet(fresh, 101, 3);
        AddSheet(fresh, 102, 2);
        old.MergeReadFlags(fresh);
        QCOMPARE(old.Count(), 3);
        QVERIFY(old.GetItem(0)->Readed);
        QVERIFY(!old.GetItem(1)->Readed);
        QVERIFY(!old.GetItem(2)->Readed);
        // A list of another kind is not taken.
        TGetTvReadTvAnalogItems analog;
        AddPage(analog, "0130", 0, 1, 4);
        // A sheet list given an analog list, or null, keeps its three entries.
        old.AssignItems(&analog);
        old.AssignItems(nullptr);
        QCOMPARE(old.Count(), 3);
    }

    void sectionLinesAndAppendingLoad()
    {
        TGetTvReadTvAnalogItems list;
        TGetTvReadItemAnalog* a = AddPage(list, "0130", 1, 1, 4, true);
        a->Reset = true;
        AddPage(list, "", 0, 2, 5);
        TStringListEx section;
        // The stale line is not among the expected lines, so SaveToStrings replaces the section's
        // content instead of adding to it.
        section.Add("stale");
        QVERIFY(list.SaveToStrings(section));
        // Each entry becomes one comma-separated key=value line with the date-time nested inside.
        // The empty address of the second entry is left out, and no seconds are written.
        QCOMPARE(section.Lines(),
                 (std::vector<std::string>{
                     "Adr=0130,Page=1,Reset=1,DateTime=Yer=2004&cMon=5&cDay=1&cHou=4&cMin=0,Readed=1",
                     "Page=0,Reset=0,DateTime=Yer=2004&cMon=5&cDay=2&cHou=5&cMin=0,Readed=0"}));
        TGetTvReadTvAnalogItems three;
        for (int i = 0; i < 3; ++i) AddPage(three, "x", i, 1, 0);
        // Loading appends after the three entries already there, so the first saved page lands at
        // index 3.
        QVERIFY(three.LoadFromStrings(section));
        QCOMPARE(three.Count(), 5);
        const TGetTvReadItemAnalog& back = *three.GetItem(3);
        QCOMPARE(back.Adr, std::string("0130"));
        QCOMPARE(back.Page, 1);
        QVERIFY(back.Reset);
        QVERIFY(back.Readed);
        QCOMPARE(back.DateTime.Compare(a->DateTime), 0);

        // Saving the sheet list replaces the two analog lines with its single line.
        TGetTvReadCSItems sheets;
        AddSheet(sheets, 101, 2, true);
        sheets.SaveToStrings(section);
        QCOMPARE(section.Lines(),
                 (std::vector<std::string>{
                     "Channel=101,DateTime=Yer=2004&cMon=5&cDay=2&cHou=0&cMin=0,Readed=1"}));
        // Keys are read by name, in any order; a damaged line gives defaults.
        TStringListEx shuffled;
        // The keys are read by name in any order. The line without any key gives an entry with
        // channel 0, unread, and year 0.
        shuffled.Add("Readed=1,Channel=7");
        shuffled.Add("garbage");
        TGetTvReadCSItems loaded;
        loaded.LoadFromStrings(shuffled);
        QCOMPARE(loaded.Count(), 2);
        QCOMPARE(loaded.GetItem(0)->Channel, 7);
        QVERIFY(loaded.GetItem(0)->Readed);
        QCOMPARE(loaded.GetItem(1)->Channel, 0);
        QVERIFY(!loaded.GetItem(1)->Readed);
        QCOMPARE(loaded.GetItem(1)->DateTime.Year, 0);
    }

    // IsNew groups stations differently for each list kind. The analog list groups by address and
    // page, so a second station on the same page is not new. The sheet list groups by ChannelEx,
    // so a station on another page with the same ChannelEx is not new, while another ChannelEx on
    // the same page is.
    void pageGroupsFromStations()
    {
        TDataTvChannelItems stations;
        TDataTvChannelItem* s = stations.Add();
        s->AdrNo = "0130";
        s->PageNo = 2;
        s->ChannelEx = 101;
        TDataTvChannelItem* samePage = stations.Add();
        samePage->AdrNo = "0130";
        samePage->PageNo = 2;
        samePage->ChannelEx = 102;
        TDataTvChannelItem* nextPage = stations.Add();
        nextPage->AdrNo = "0130";
        nextPage->PageNo = 3;
        nextPage->ChannelEx = 101;

        TGetTvReadTvAnalogItems groups;
        QVERIFY(groups.IsNew(*s) && groups.IsNew(*nextPage));
        groups.Add()->SetFrom(*s);
        QVERIFY(!groups.IsNew(*s));
        QVERIFY(!groups.IsNew(*samePage));
        QVERIFY(groups.IsNew(*nextPage));
        QCOMPARE(groups.GetItem(0)->Adr, std::string("0130"));
        QCOMPARE(groups.GetItem(0)->Page, 2);

        TGetTvReadCSItems sheets;
        sheets.Add()->SetFrom(*s);
        QVERIFY(!sheets.IsNew(*nextPage));   // the same ChannelEx
        QVERIFY(sheets.IsNew(*samePage));
        TGetTvReadItem base;
        // The base item matches no station.
        QVERIFY(!base.Matches(*s));
    }

    // Assign between item kinds copies the fields both kinds have (Readed and DateTime) and leaves
    // kind-only fields, such as Channel, as they were.
    void assignCopiesWhatBothKindsHave()
    {
        TGetTvReadItemAnalog a;
        a.Adr = "0130";
        a.Page = 4;
        a.Reset = true;
        a.Readed = true;
        a.DateTime = TDateTimeCtrl(2004, 5, 1, 4, 0);
        TGetTvReadItemAnalog b;
        b.Assign(a);
        QCOMPARE(b.Adr, a.Adr);
        QCOMPARE(b.Page, 4);
        QVERIFY(b.Reset && b.Readed);
        TGetTvReadItemCS c;
        c.Channel = 9;
        c.Assign(a);
        QCOMPARE(c.Channel, 9);
        QVERIFY(c.Readed);
        QCOMPARE(c.DateTime.Compare(a.DateTime), 0);

        TGetTvReadCSItems sheets;
        AddSheet(sheets, 101, 2, true);
        TGetTvReadTvAnalogItems pages;
        AddPage(pages, "dropped", 0, 1, 0);
        // The analog list is replaced by copies of the sheet entries, so the "dropped" page is
        // gone and Adr comes back empty. Reading past the single entry throws out_of_range.
        pages.AssignItems(&sheets);   // the common fields come along
        QCOMPARE(pages.Count(), 1);
        QVERIFY(pages.GetItem(0)->Readed);
        QCOMPARE(pages.GetItem(0)->Adr, std::string());
        QCOMPARE(pages.GetItem(0)->DateTime.Day, 2);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, pages.GetItem(1));
    }
};

QTEST_MAIN(TestReadState)
#include "test_read_state.moc"
