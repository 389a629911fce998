// The station table: its section, look-ups and the merges of fetched lists.
#include "support/StringListEx.h"
#include "support/StringListKey.h"
#include "tv/DataTvChannel.h"

#include <QtTest>

#include <memory>
#include <string>
#include <vector>

namespace {

// Appends a station through the list's own Add and fills in its kind, both channel numbers and its
// name. The kind is passed as a plain int and cast, so tests can give kinds as numbers.
TDataTvChannelItem* AddStation(TDataTvChannelItems& list, int mode, int tv, int ex,
                               const std::string& name = "")
{
    TDataTvChannelItem* s = list.Add();
    s->Mode = static_cast<TTvChannelMode>(mode);
    s->ChannelTv = tv;
    s->ChannelEx = ex;
    s->Name = name;
    return s;
}

// Builds a key whose "Channel" section holds the given lines in order, so hand-written station
// lines can be fed to LoadFromKey.
std::unique_ptr<TStringListKey> KeyWithChannelSection(const std::vector<std::string>& lines)
{
    auto key = std::make_unique<TStringListKey>();
    TStringListEx section;
    for (const auto& l : lines) section.Add(l);
    key->SetSection("Channel", section);
    return key;
}

}  // namespace

class TestChannel : public QObject {
    Q_OBJECT

private slots:
    // Saving writes a "Version=3" line and then one line per station in list order, so two
    // stations give three lines.
    void sectionBytes()
    {
        TDataTvChannel table;
        TDataTvChannelItem* s = AddStation(table.Items, 0, 1, -1, "ＮＨＫ総合");
        s->Visible = true;
        s->UseTvGuide = true;
        // The comma in this name has to survive a saved line that is itself split on commas.
        TDataTvChannelItem* t = AddStation(table.Items, 1, 0, 101, "ch,101");
        t->AdrNo = "0130";
        t->GenreName = "映画";
        t->UseCsAnalog = true;
        // Set to 0 on purpose. The first station shows that an unset ExtendTime is saved as 30,
        // and this one shows that an explicit 0 is saved as 0 rather than replaced by that
        // default.
        t->ExtendTime = 0;
        TStringListKey key;
        QVERIFY(table.SaveToKey(key));
        const TStringListEx* section = key.GetSection("Channel");
        QVERIFY(section);
        QCOMPARE(section->Count(), 3);
        QCOMPARE((*section)[0], std::string("Version=3"));
        // AdrNo and GenreName are missing here because they are empty for this station; the other
        // fields appear in a fixed order.
        QCOMPARE((*section)[1],
                 std::string("Name=ＮＨＫ総合,ChannelTv=1,Visible=1,PageNo=0,Mode=0,ExtendTime=30,"
                             "ChannelEx=-1,UseTvGuide=1,UseBsDigital=0,UseCsAnalog=0,UseCsDigital=0,"
                             "BsAnalog=0"));
        // The comma in the name is written as "&c". AdrNo now appears after Mode, and GenreName
        // after UseCsDigital.
        QCOMPARE((*section)[2],
                 std::string("Name=ch&c101,ChannelTv=0,Visible=0,PageNo=0,Mode=1,AdrNo=0130,"
                             "ExtendTime=0,ChannelEx=101,UseTvGuide=0,UseBsDigital=0,UseCsAnalog=1,"
                             "UseCsDigital=0,GenreName=映画,BsAnalog=0"));

        // Reading the section back turns "&c" into a comma again and keeps the explicit 0. Each
        // loaded station's Owner becomes the list that holds it.
        TDataTvChannel back;
        QVERIFY(back.LoadFromKey(key));
        QCOMPARE(back.Items.Count(), 2);
        const TDataTvChannelItem& b = *back.Items.GetItem(1);
        QCOMPARE(b.Name, std::string("ch,101"));
        QCOMPARE(b.AdrNo, std::string("0130"));
        QCOMPARE(b.GenreName, std::string("映画"));
        QCOMPARE(b.ExtendTime, 0);
        QCOMPARE(b.ChannelEx, 101);
        QVERIFY(b.UseCsAnalog);
        QCOMPARE(b.Owner, &back.Items);
        QCOMPARE(back.Items.GetItem(0)->ChannelEx, -1);
        QVERIFY(back.Items.GetItem(0)->Visible);
    }

    // LoadFromKey returns false, and adds nothing, when the "Channel" section is missing or its
    // version is not 3. A version 3 section with no station lines succeeds and adds no stations.
    void loadingChecksTheVersionAndAppends()
    {
        TDataTvChannel table;
        QVERIFY(!table.LoadFromKey(TStringListKey()));
        QVERIFY(!table.LoadFromKey(*KeyWithChannelSection({"Version=2", "Name=a"})));
        QCOMPARE(table.Items.Count(), 0);
        QVERIFY(table.LoadFromKey(*KeyWithChannelSection({"Version=3"})));
        QCOMPARE(table.Items.Count(), 0);
        // Loading the same key twice gives four stations, because a load appends to the items
        // already there.
        auto key = KeyWithChannelSection({"Version=3", "Name=a,Mode=261", "Name=b,Visible=x"});
        QVERIFY(table.LoadFromKey(*key));
        QVERIFY(table.LoadFromKey(*key));
        QCOMPARE(table.Items.Count(), 4);
        QCOMPARE(table.Items.GetItem(2)->Name, std::string("a"));
        QCOMPARE(int(table.Items.GetItem(0)->Mode), 5);   // the low byte of 261
        QCOMPARE(table.Items.GetItem(1)->ExtendTime, 30); // missing keys keep the defaults
        // "x" is not a number, so this station is read as not visible.
        QVERIFY(!table.Items.GetItem(1)->Visible);
        // Section names match in any letter case.
        TStringListKey lower;
        TStringListEx section;
        section.Add("Version=3");
        section.Add("Name=c");
        lower.SetSection("channel", section);
        TDataTvChannel t2;
        QVERIFY(t2.LoadFromKey(lower));
        QCOMPARE(t2.Items.Count(), 1);
    }

    // Only some codes have names: 5, 255 and -1 all give an empty string rather than failing.
    void modeNames()
    {
        QCOMPARE(GetTvChannelModeName(0), std::string("地上波／BSアナログ"));
        QCOMPARE(GetTvChannelModeName(4), std::string("ＣＡＴＶ"));
        QCOMPARE(GetTvChannelModeName(5), std::string());
        QCOMPARE(GetTvChannelModeName(255), std::string());
        QCOMPARE(GetTvChannelModeName(-1), std::string());
    }

    // Three stations share ChannelTv 1234, and two share ChannelEx 300 with kinds 1 and 2, so each
    // look-up below has to choose between near matches.
    void lookUps()
    {
        TDataTvChannel table;
        AddStation(table.Items, 0, 1234, 5, "other ex");
        AddStation(table.Items, 0, 1234, -1, "first");
        AddStation(table.Items, 0, 1234, -1, "second");
        AddStation(table.Items, 1, 0, 300, "cs");
        AddStation(table.Items, 2, 0, 300, "cs110");
        // FindChannel compares both numbers and returns the first hit. The ChannelEx 5 station is
        // skipped, and "first" wins over "second".
        QCOMPARE(table.Items.FindChannel(1234, -1)->Name, std::string("first"));
        QVERIFY(table.Items.FindChannel(1234, 6) == nullptr);
        // IndexOfChannelEx ignores the kind and finds index 3. FindChannelEx also compares the
        // kind, so kind 2 gives the station at index 4 and kind 3 gives none.
        QCOMPARE(table.IndexOfChannelEx(300), 3);
        QCOMPARE(table.IndexOfChannelEx(999), -1);
        QCOMPARE(table.FindChannelEx(300, 2)->Name, std::string("cs110"));
        QVERIFY(table.FindChannelEx(300, 3) == nullptr);

        // A station from a separate list serves as the key; the look-ups compare its fields, not
        // its identity.
        TDataTvChannelItems probe;
        TDataTvChannelItem* p = AddStation(probe, 2, 0, 300);
        // With the probe's kind 2, IndexOfChannel and IndexOfCsChannelEx still give index 3, the
        // kind-1 station. The Cs110 look-up and the kind-2 look-up give index 4.
        QCOMPARE(table.Items.IndexOfChannel(*p), 3);
        QCOMPARE(table.Items.IndexOfCsChannelEx(*p), 3);
        QCOMPARE(table.Items.IndexOfCs110ChannelEx(*p), 4);
        QCOMPARE(table.Items.IndexOfModeChannelEx(*p, 2), 4);
        p->Mode = 1;
        QCOMPARE(table.Items.IndexOfCs110ChannelEx(*p), -1);   // only for a Mode 2 station
        // Reading one past the last of five stations, or deleting index -1, throws
        // std::out_of_range.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, table.Items.GetItem(5));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, table.Items.Delete(-1));
        // Deleting index 0 moves every later station down by one.
        table.Items.Delete(0);
        QCOMPARE(table.Items.GetItem(0)->Name, std::string("first"));
    }

    // The kind-0 "local" station takes no part in a CS merge.
    void mergeCs()
    {
        TDataTvChannelItems table;
        AddStation(table, 0, 4, -1, "local");
        TDataTvChannelItem* s = AddStation(table, 1, 0, 101, "old name");
        s->Visible = true;
        TDataTvChannelItems fetched;
        TDataTvChannelItem* f1 = AddStation(fetched, 1, 0, 101, "new name");
        f1->GenreName = "映画";
        f1->Visible = false;
        TDataTvChannelItem* f2 = AddStation(fetched, 1, 0, 102, "added");
        f2->GenreName = "音楽";
        // The fetched station with ChannelEx 101 updates the table's station in place. The one
        // with 102 has no match and is appended.
        table.MergeCs(fetched);
        QCOMPARE(table.Count(), 3);
        QCOMPARE(table.GetItem(1), s);   // position kept
        QCOMPARE(s->Name, std::string("new name"));
        QCOMPARE(s->GenreName, std::string("映画"));
        // A match is marked with UseCsAnalog.
        QVERIFY(s->UseCsAnalog);
        QVERIFY(s->Visible);             // not changed by a merge
        const TDataTvChannelItem& a = *table.GetItem(2);
        QCOMPARE(a.Name, std::string("added"));
        QCOMPARE(a.ChannelEx, 102);
        QCOMPARE(a.GenreName, std::string("音楽"));
        // The appended copy belongs to the table, not to the fetched list.
        QCOMPARE(a.Owner, &table);
        QCOMPARE(fetched.Count(), 2);    // the fetched list is only read
    }

    // Only a kind-2 station with the same ChannelEx counts as a match. The kind-1 fetched station
    // with ChannelEx 300 is therefore appended instead.
    void mergeCs110()
    {
        TDataTvChannelItems table;
        TDataTvChannelItem* s = AddStation(table, 2, 0, 300, "old");
        TDataTvChannelItems fetched;
        AddStation(fetched, 2, 0, 300, "new");
        AddStation(fetched, 1, 0, 300, "of another kind");
        table.MergeCs110(fetched);
        QCOMPARE(table.Count(), 2);
        QCOMPARE(s->Name, std::string("new"));
        // This merge sets UseCsDigital, not UseCsAnalog.
        QVERIFY(s->UseCsDigital);
        QVERIFY(!s->UseCsAnalog);
        QCOMPARE(table.GetItem(1)->Name, std::string("of another kind"));
    }

    // The kind-0 station is matched by its kind and ChannelTv 1. The kind-3 station is matched by
    // ChannelEx 101 even though its ChannelTv differs.
    void mergeTvGuideKeepsStationsWithoutASecondNumberApart()
    {
        TDataTvChannelItems table;
        TDataTvChannelItem* nhk = AddStation(table, 0, 1, -1, "ＮＨＫ");
        nhk->Visible = true;
        TDataTvChannelItem* bs = AddStation(table, 3, 0, 101, "BS1");
        TDataTvChannelItems fetched;
        TDataTvChannelItem* f1 = AddStation(fetched, 0, 1, -1, "fetched NHK");
        f1->AdrNo = "0130";
        f1->PageNo = 2;
        TDataTvChannelItem* f2 = AddStation(fetched, 0, 3, -1, "fetched E");
        f2->AdrNo = "0130";
        TDataTvChannelItem* f3 = AddStation(fetched, 3, 55, 101, "fetched BS1");
        f3->PageNo = 4;
        AddStation(fetched, 4, 1, -1, "cable 1");   // same numbers, another kind
        // Nothing in the table has ChannelTv 3, so "fetched E" is appended. "cable 1" shares the
        // first station's numbers but not its kind, so it is appended too: 2 + 2 = 4 stations.
        table.MergeTvGuide(fetched);
        QCOMPARE(table.Count(), 4);
        // Unlike MergeCs, this merge keeps the table's name. AdrNo and PageNo come from the
        // fetched copy, and UseTvGuide is set.
        QCOMPARE(nhk->Name, std::string("ＮＨＫ"));
        QCOMPARE(nhk->AdrNo, std::string("0130"));
        QCOMPARE(nhk->PageNo, 2);
        QVERIFY(nhk->UseTvGuide);
        QVERIFY(nhk->Visible);
        // The station matched by ChannelEx takes the fetched ChannelTv, 55 in place of 0.
        QCOMPARE(bs->ChannelTv, 55);
        QCOMPARE(bs->PageNo, 4);
        QVERIFY(bs->UseTvGuide);
        QCOMPARE(table.GetItem(2)->Name, std::string("fetched E"));
        QCOMPARE(table.GetItem(2)->ChannelTv, 3);
        QCOMPARE(table.GetItem(3)->Name, std::string("cable 1"));
        // Merging the same list again changes nothing more.
        table.MergeTvGuide(fetched);
        QCOMPARE(table.Count(), 4);
    }

    // Every field is moved off its default, so comparing saved lines shows whether each one was
    // copied.
    void assignCopiesStoredFieldsOnly()
    {
        TDataTvChannel a;
        TDataTvChannelItem* s = AddStation(a.Items, 1, 7, 8, "x");
        s->Visible = true;
        s->AdrNo = "0130";
        s->PageNo = 3;
        s->ExtendTime = 45;
        s->UseTvGuide = s->UseCsAnalog = s->UseCsDigital = s->UseBsDigital = s->BsAnalog = true;
        s->GenreName = "g";
        s->Extended = true;
        s->ExtensionIndex = 5;
        TDataTvChannel b;
        AddStation(b.Items, 0, 0, 0, "dropped");
        // Assign replaces b's items, so "dropped" is gone.
        b.Assign(a);
        QCOMPARE(b.Items.Count(), 1);
        TStringListEx ra, rb;
        s->SaveToList(ra);
        b.Items.GetItem(0)->SaveToList(rb);
        // Identical saved lines show that every stored field was copied.
        QCOMPARE(rb, ra);
        // Extended and ExtensionIndex are not copied; they come back as false and -1. The copy's
        // Owner is b's list.
        QVERIFY(!b.Items.GetItem(0)->Extended);
        QCOMPARE(b.Items.GetItem(0)->ExtensionIndex, -1);
        QCOMPARE(b.Items.GetItem(0)->Owner, &b.Items);
        // A null source leaves the items unchanged.
        b.Items.AssignItems(nullptr);
        QCOMPARE(b.Items.Count(), 1);
        // ResetExtension clears the extension state of the table's own stations in place.
        a.ResetExtension();
        QVERIFY(!s->Extended);
        QCOMPARE(s->ExtensionIndex, -1);
    }
};

QTEST_MAIN(TestChannel)
#include "test_channel.moc"
