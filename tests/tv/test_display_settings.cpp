// Listing display settings: genre rules and their defaults, list columns and
// the grid column configuration.
#include "support/StringListEx.h"
#include "support/StringListKey.h"
#include "tv/DataConfigTvGenre.h"
#include "tv/DataTvChannel.h"
#include "tv/DataTvColumn.h"
#include "tv/DataTvSchedulePaperConfig.h"

#include <QtTest>

#include <string>

namespace {

// Splits one comma-separated line into a record and loads a single genre rule from it, so a rule
// can be tested without a key.
void ReadRule(TDataConfigTvGenreItem& rule, const std::string& line)
{
    TStringListEx record;
    record.SplitText(line);
    rule.LoadFromList(record);
}

// Builds a section from the given lines and stores it in the key under the given name.
void SetSection(TStringListKey& key, const std::string& name, const std::vector<std::string>& lines)
{
    TStringListEx section;
    for (const auto& l : lines) section.Add(l);
    key.SetSection(name, section);
}

}  // namespace

class TestDisplaySettings : public QObject {
    Q_OBJECT

private slots:
    // Each row is a rule line and the fields expected after loading it. Missing or unreadable
    // values fall back to defaults instead of failing the load.
    void genreRuleDefaults_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("mode");
        QTest::addColumn<uint>("back");
        QTest::addColumn<uint>("back2");
        QTest::addColumn<int>("style");
        QTest::addColumn<uint>("title");
        QTest::addColumn<uint>("comment");
        // Mode 2 with no colours: the background takes mode 2's default from defaultBackgrounds,
        // and ColorBack2 copies it. The style becomes 0, the title colour 0xFF0000 and the comment
        // colour 0.
        QTest::newRow("name and mode 2") << "Name=drama,Mode=2" << 2 << 0x02FCCEFCu << 0x02FCCEFCu << 0
                                         << 0xFF0000u << 0u;
        // With no Mode the rule gets mode 9, and with it mode 9's background 0xFFFFFF.
        QTest::newRow("name only") << "Name=x" << 9 << 0xFFFFFFu << 0xFFFFFFu << 0 << 0xFF0000u << 0u;
        // A mode above 9, below 0 or not a number is read as 9, not clamped to the nearer end.
        QTest::newRow("mode above 9") << "Name=x,Mode=12" << 9 << 0xFFFFFFu << 0xFFFFFFu << 0
                                      << 0xFF0000u << 0u;
        QTest::newRow("negative mode") << "Name=x,Mode=-1" << 9 << 0xFFFFFFu << 0xFFFFFFu << 0
                                       << 0xFF0000u << 0u;
        QTest::newRow("mode not a number") << "Name=x,Mode=two" << 9 << 0xFFFFFFu << 0xFFFFFFu << 0
                                           << 0xFF0000u << 0u;
        // ColorBack2 follows the ColorBack actually read, here clRed giving 0x0000FF, not the
        // mode's default.
        QTest::newRow("back2 follows back") << "Mode=1,ColorBack=clRed" << 1 << 0x0000FFu << 0x0000FFu
                                            << 0 << 0xFF0000u << 0u;
        // Text that is neither a known colour name nor readable "$" hex counts as missing;
        // "clBlak" is not a known name. The background falls back to mode 3's default, and title
        // and comment to theirs.
        QTest::newRow("unreadable colours") << "Mode=3,ColorBack=pinkish,ColorBack2=$XYZ,ColorTitle=?,"
                                               "ColorComment=clBlak"
                                            << 3 << 0x02CEFCFCu << 0x02CEFCFCu << 0 << 0xFF0000u << 0u;
        // Colours can be names, as clYellow giving 0x00FFFF, or "$" followed by hex digits. A
        // BlushStyle of 7 is kept.
        QTest::newRow("all given") << "Mode=4,ColorBack=$02FCFCCE,ColorBack2=clYellow,BlushStyle=7,"
                                      "ColorTitle=clWhite,ColorComment=$00123456"
                                   << 4 << 0x02FCFCCEu << 0x00FFFFu << 7 << 0xFFFFFFu << 0x123456u;
        // A BlushStyle outside 0 to 7, whether 8 or -3, is read as 0.
        QTest::newRow("style above 7") << "Mode=4,BlushStyle=8" << 4 << 0x02FCFCCEu << 0x02FCFCCEu << 0
                                       << 0xFF0000u << 0u;
        QTest::newRow("negative style") << "Mode=4,BlushStyle=-3" << 4 << 0x02FCFCCEu << 0x02FCFCCEu << 0
                                        << 0xFF0000u << 0u;
    }

    // Converts through int and TColor, so each field is compared by value.
    void genreRuleDefaults()
    {
        QFETCH(QString, line);
        QFETCH(int, mode);
        QFETCH(uint, back);
        QFETCH(uint, back2);
        QFETCH(int, style);
        QFETCH(uint, title);
        QFETCH(uint, comment);
        TDataConfigTvGenreItem rule;
        ReadRule(rule, line.toStdString());
        QCOMPARE(int(rule.Mode), mode);
        QCOMPARE(rule.ColorBack, TColor(back));
        QCOMPARE(rule.ColorBack2, TColor(back2));
        QCOMPARE(int(rule.BlushStyle), style);
        QCOMPARE(rule.ColorTitle, TColor(title));
        QCOMPARE(rule.ColorComment, TColor(comment));
    }

    // One default per mode from 0 to 9. Modes 3 and 8 share a value, and modes 0 and 9 are both
    // 0x00FFFFFF.
    void defaultBackgrounds()
    {
        const TColor expected[10] = {0x00FFFFFF, 0x02ECD7FC, 0x02FCCEFC, 0x02CEFCFC, 0x02FCFCCE,
                                     0x02D7FCCE, 0x02CEEAFC, 0x02D7CEFC, 0x02CEFCFC, 0x00FFFFFF};
        for (int m = 0; m < 10; ++m) QCOMPARE(GetTvGenreDefaultColorBack(m), expected[m]);
        // Codes outside 0 to 9 give 0xFFFFFF rather than failing.
        QCOMPARE(GetTvGenreDefaultColorBack(10), TColor(0xFFFFFF));
        QCOMPARE(GetTvGenreDefaultColorBack(-1), TColor(0xFFFFFF));
    }

    // Two rules share mode 3, so IndexOfMode has to choose between them.
    void firstRuleOfACodeWins()
    {
        TDataConfigTvGenre genres;
        TDataConfigTvGenreItem* a = genres.Items.Add();
        QCOMPARE(a->ColorBack, TColor(0));   // a new rule has every number 0
        QCOMPARE(int(a->Mode), 0);
        a->Name = "アニメ";
        a->Mode = 3;
        a->ColorBack = clBlue;
        TDataConfigTvGenreItem* b = genres.Items.Add();
        b->Name = "アニメ・特撮";
        b->Mode = 3;
        b->ColorBack = clRed;
        TDataConfigTvGenreItem* c = genres.Items.Add();
        c->Name = "Movie";
        c->Mode = 0;
        // IndexOfMode returns the first rule with that mode. The blue rule at index 0 therefore
        // decides mode 3, and the red rule is never reached.
        QCOMPARE(genres.Items.IndexOfMode(3), 0);
        QCOMPARE(genres.Items.GetItem(genres.Items.IndexOfMode(3))->ColorBack, TColor(clBlue));
        QCOMPARE(genres.Items.IndexOfMode(0), 2);
        QCOMPARE(genres.Items.IndexOfMode(5), -1);
        // Both names map to 3, so several names may share a mode. A name must match exactly; one
        // matching no rule, including "", gives 9.
        QCOMPARE(int(genres.Items.GetModeByName("アニメ")), 3);
        QCOMPARE(int(genres.Items.GetModeByName("アニメ・特撮")), 3);
        QCOMPARE(int(genres.Items.GetModeByName("Movie")), 0);
        QCOMPARE(int(genres.Items.GetModeByName("movie")), 9);    // letter case counts
        QCOMPARE(int(genres.Items.GetModeByName("Ｍｏｖｉｅ")), 9);  // and width
        QCOMPARE(int(genres.Items.GetModeByName("")), 9);
    }

    // Saving writes a "TvGenre" section with one line per rule and no version line, so two rules
    // give two lines.
    void genreSectionRoundTrip()
    {
        TDataConfigTvGenre genres;
        TDataConfigTvGenreItem* a = genres.Items.Add();
        a->Name = "映画,洋画";
        a->Mode = 0;
        a->ColorBack = 0x00FFFFFF;
        a->ColorBack2 = 0x02ECD7FC;
        a->BlushStyle = 4;
        a->ColorTitle = clBlue;
        a->ColorComment = clBlack;
        genres.Items.Add()->Mode = 9;
        TStringListKey key;
        QVERIFY(genres.SaveToKey(key));
        const TStringListEx* section = key.GetSection("TvGenre");
        QVERIFY(section);
        QCOMPARE(section->Count(), 2);
        // The comma in the name becomes "&c". A colour with a known name is written by that name,
        // here clWhite; any other is written as "$" plus eight hex digits.
        QCOMPARE((*section)[0], std::string("Name=映画&c洋画,Mode=0,ColorBack=clWhite,"
                                            "ColorBack2=$02ECD7FC,BlushStyle=4,ColorTitle=clBlue,"
                                            "ColorComment=clBlack"));
        // Loading replaces the rules already there, so "dropped" is gone and the second rule keeps
        // mode 9.
        TDataConfigTvGenre back;
        back.Items.Add()->Name = "dropped";
        QVERIFY(back.LoadFromKey(key));
        QCOMPARE(back.Items.Count(), 2);
        QVERIFY(back.Items.GetItem(0)->SameColors(*a));
        QCOMPARE(back.Items.GetItem(0)->Name, a->Name);
        QCOMPARE(int(back.Items.GetItem(1)->Mode), 9);
        // A key without the section returns false and leaves no rules. The station table's load,
        // by contrast, keeps what it has.
        QVERIFY(!back.LoadFromKey(TStringListKey()));
        QCOMPARE(back.Items.Count(), 0);

        TDataConfigTvGenre copy;
        copy.Assign(genres);
        QCOMPARE(copy.Items.Count(), 2);
        QCOMPARE(copy.Items.GetItem(0)->Name, a->Name);
        QCOMPARE(copy.Items.GetItem(0)->ColorComment, a->ColorComment);
        QVERIFY(copy.Items.GetItem(0)->SameColors(*a));
        // SameColors also compares BlushStyle, so changing only the style makes the copy differ.
        copy.Items.GetItem(0)->BlushStyle = 5;
        QVERIFY(!copy.Items.GetItem(0)->SameColors(*a));
    }

    // The comment holds a literal "&c" and a lone "&", and the caption a comma. All must come back
    // unchanged, so a literal "&" has to be saved in a form the reader can tell apart from "&c".
    void listColumnsRoundTrip()
    {
        TDataTvColumn columns;
        TDataTvColumnItem* a = columns.Items.Add();
        a->Comment = "title, with &c and &";
        a->Caption = "番組名,タイトル";
        // The 0x80 bit of Mode survives the round trip, and this column's Kind() is tlcTitle.
        a->Mode = 7 | 0x80;
        a->Width = 240;
        TDataTvColumnItem* b = columns.Items.Add();
        b->Caption = "日付";
        b->Mode = 2;
        b->Width = 60;
        TStringListKey key;
        QVERIFY(columns.SaveToKey(key));
        TDataTvColumn back;
        QVERIFY(back.LoadFromKey(key));
        QCOMPARE(back.Items.Count(), 2);
        for (int i = 0; i < 2; ++i) {
            const TDataTvColumnItem& x = *columns.Items.GetItem(i);
            const TDataTvColumnItem& y = *back.Items.GetItem(i);
            QCOMPARE(y.Comment, x.Comment);
            QCOMPARE(y.Caption, x.Caption);
            QCOMPARE(y.Mode, x.Mode);
            QCOMPARE(y.Width, x.Width);
        }
        QCOMPARE(back.Items.GetItem(0)->Kind(), tlcTitle);
        TDataTvColumn copy;
        copy.Assign(columns);
        QCOMPARE(copy.Items.GetItem(1)->Caption, std::string("日付"));
    }

    // A column line is read by position: comment, caption, mode, width. Missing trailing fields
    // give "" or 0. A mode that is not a number gives -1, and the width after it is still read.
    void shortColumnLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        // Even an empty line produces one column.
        QTest::newRow("empty") << "" << "" << "" << 0 << 0;
        QTest::newRow("comment only") << "c" << "c" << "" << 0 << 0;
        QTest::newRow("no width") << "c,t,5" << "c" << "t" << 5 << 0;
        QTest::newRow("complete") << "c,t,5,80" << "c" << "t" << 5 << 80;
        QTest::newRow("not a number") << "c,t,x,80" << "c" << "t" << -1 << 80;
    }

    void shortColumnLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, comment);
        QFETCH(QString, caption);
        QFETCH(int, mode);
        QFETCH(int, width);
        TStringListKey key;
        SetSection(key, "TvColumn", {line.toStdString()});
        TDataTvColumn columns;
        // The load's result is not checked here, only the column it produced.
        columns.LoadFromKey(key);
        QCOMPARE(columns.Items.Count(), 1);
        const TDataTvColumnItem& c = *columns.Items.GetItem(0);
        QCOMPARE(c.Comment, comment.toStdString());
        QCOMPARE(c.Caption, caption.toStdString());
        QCOMPARE(c.Mode, mode);
        QCOMPARE(c.Width, width);
    }

    // Four stations with ChannelTv 10 to 13. The second is hidden, and the fourth has ChannelEx
    // 300.
    void gridColumnsDefaultToVisibleStations()
    {
        TDataTvChannel stations;
        for (int i = 0; i < 4; ++i) {
            TDataTvChannelItem* s = stations.Items.Add();
            s->ChannelTv = 10 + i;
            s->ChannelEx = i == 3 ? 300 : -1;
            s->Visible = i != 1;
        }
        TStringListKey key;
        // The section's RowCount 3 and ColCount 2 both come back as 6 in this case.
        SetSection(key, "TvPaperColumn", {"RowCount=3", "ColCount=2"});   // no column section
        TDataTvSchedulePaperConfig config;
        config.RowCount = 1;
        // This column is discarded: with no column section, the columns are rebuilt from the
        // station table.
        config.Columns.Add();
        QVERIFY(config.LoadFromKey(key, stations));
        QCOMPARE(config.RowCount, 6);
        QCOMPARE(config.ColCount, 6);
        // One column for each visible station, three of the four. Each holds its station's
        // position in the whole table and that station's two numbers.
        QCOMPARE(config.Columns.Count(), 3);
        const int index[3] = {0, 2, 3};
        for (int i = 0; i < 3; ++i) {
            const TDataTvSchedulePaperColumnItem& c = *config.Columns.GetItem(i);
            QCOMPARE(c.ChannelIndex, index[i]);   // the hidden station still counts
            QCOMPARE(c.ChannelTv, 10 + index[i]);
            QCOMPARE(c.ChannelEx, index[i] == 3 ? 300 : -1);
        }
        TStringListKey none;
        TDataTvSchedulePaperConfig fresh;
        // An empty key also rebuilds the three columns, and the load succeeds.
        QVERIFY(fresh.LoadFromKey(none, stations));
        QCOMPARE(fresh.Columns.Count(), 3);
    }

    // RowCount is never set here, yet it is saved as 6. The settings section comes first, then a
    // second section with one line per column.
    void gridColumnsRoundTrip()
    {
        TDataTvSchedulePaperConfig config;
        config.ColCount = 4;
        TDataTvSchedulePaperColumnItem* c = config.Columns.Add();
        c->ChannelIndex = 2;
        c->ChannelTv = 5;
        c->ChannelEx = -1;
        TStringListKey key;
        QVERIFY(config.SaveToKey(key));
        QCOMPARE(key.SectionName(0), std::string("TvPaperColumn"));
        QCOMPARE(key.SectionAt(0).Lines(), (std::vector<std::string>{"RowCount=6", "ColCount=4"}));
        QCOMPARE(key.SectionAt(1).Lines(),
                 (std::vector<std::string>{"ChannelIndex=2,ChannelTv=5,ChannelEx=-1"}));
        TDataTvChannel stations;
        TDataTvSchedulePaperConfig back;
        // Against an empty station table the load returns false. RowCount, ColCount and the saved
        // column are still taken from the key.
        QVERIFY(!back.LoadFromKey(key, stations));
        QCOMPARE(back.RowCount, 6);
        QCOMPARE(back.ColCount, 4);
        QCOMPARE(back.Columns.Count(), 1);
        QCOMPARE(back.Columns.GetItem(0)->ChannelIndex, 2);
        QCOMPARE(back.Columns.GetItem(0)->ChannelEx, -1);

        // An empty column section keeps the columns.
        TStringListKey emptyColumns;
        SetSection(emptyColumns, "TvPaperColumn", {"ColCount=3"});
        SetSection(emptyColumns, "TvPaperColumnChannel", {});
        // ColCount is read as 3, and RowCount stays 6 because the section lacks it. The one
        // existing column is kept because the column section has no lines.
        QVERIFY(!back.LoadFromKey(emptyColumns, stations));
        QCOMPARE(back.ColCount, 3);
        QCOMPARE(back.RowCount, 6);
        QCOMPARE(back.Columns.Count(), 1);

        TDataTvSchedulePaperConfig copy;
        // Assign copies both the settings and the columns.
        copy.Assign(config);
        QCOMPARE(copy.ColCount, 4);
        QCOMPARE(copy.Columns.GetItem(0)->ChannelTv, 5);
    }
};

QTEST_MAIN(TestDisplaySettings)
#include "test_display_settings.moc"
