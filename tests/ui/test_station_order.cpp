// The station order dialog: the two lists built from the grid's columns and
// the station table, the four buttons and the panel widths.
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <string>
#include <vector>

#include "UiTestKit.h"
#include "app/DM.h"
#include "app/DataConfig.h"
#include "tv/DataTvChannel.h"
#include "tv/FetchTestKit.h"
#include "ui/FormConfigTvProgColumnCh.h"
#include "ui/FrameConfigTvColumn.h"
#include "views/PanelTvProgramColumnConfig.h"

namespace {

// Stations A..E with keys (i, -1); C is hidden.
struct TStations {
    fetchtest::TProgramFolder folder;
    TDM dm;
    TStations()
    {
        // DM points at this root while it lives; the destructor clears it only if it still points
        // here, so a root set up later is left in place.
        DM = &dm;
        const char* names[] = {"ＡＡ", "ＢＢ", "ＣＣ", "ＤＤ", "ＥＥ"};
        // Stations get keys (i + 1, -1) in table order: ＡＡ 1, ＢＢ 2, ＣＣ 3 (hidden, i == 2), ＤＤ 4,
        // ＥＥ 5; the right-hand list follows this order.
        for (int i = 0; i < 5; ++i) {
            TDataTvChannelItem* c = dm.Config->Channel.Items.Add();
            c->Name = names[i];
            c->ChannelTv = i + 1;
            c->ChannelEx = -1;
            c->Visible = i != 2;
        }
    }
    ~TStations()
    {
        if (DM == &dm) DM = nullptr;
    }
};

// Replaces every column with one per key in the given order, each with ChannelEx -1 to match the
// keys TStations gives.
void SetColumns(TPanelTvProgramColumnConfig& config, const std::vector<int>& stations)
{
    config.Items.Clear();
    for (int s : stations) {
        TPanelTvProgramColumnConfigItem* c = config.Items.Add();
        c->ChannelTv = s;
        c->ChannelEx = -1;
    }
}

// Gives the ChannelTv of each column in order, so the checks compare plain key lists.
std::vector<int> Columns(const TPanelTvProgramColumnConfig& config)
{
    std::vector<int> out;
    for (int i = 0; i < config.Items.Count(); ++i) out.push_back(config.Items.GetItem(i)->ChannelTv);
    return out;
}

using uitest::Lines;
using TLines = std::vector<std::string>;
using TKeys = std::vector<int>;

}  // namespace

class TestStationOrder : public QObject {
    Q_OBJECT

private slots:
    // Clears the global root after each test, so no test sees the root of the one before.
    void cleanup() { DM = nullptr; }

    // A column of a hidden station gets no line and keeps its place while
    // the shown columns around it move.
    void hiddenColumnKeepsItsPlace()
    {
        TStations s;
        TPanelTvProgramColumnConfig config;
        // Key 3 is the hidden ＣＣ, so the left list shows ＡＡ ＤＤ ＢＢ, and ＥＥ is the only shown
        // station without a column.
        SetColumns(config, {1, 3, 4, 2});
        TFrameConfigTvColumn frame;
        frame.Config = &config;
        frame.ShowConfig();
        QCOMPARE(Lines(frame.LBoxView), (TLines{"ＡＡ", "ＤＤ", "ＢＢ"}));
        QCOMPARE(Lines(frame.LBoxViewNon), (TLines{"ＥＥ"}));

        // ＤＤ moves up past the hidden column to swap with ＡＡ: {1, 3, 4, 2} becomes {4, 3, 1, 2},
        // with 3 still at index 1, and the selection follows to row 0.
        frame.LBoxView->setCurrentRow(1);
        frame.BtnUp->click();
        QCOMPARE(Columns(config), (TKeys{4, 3, 1, 2}));
        QCOMPARE(Lines(frame.LBoxView), (TLines{"ＤＤ", "ＡＡ", "ＢＢ"}));
        QCOMPARE(frame.LBoxView->currentRow(), 0);

        // ＡＡ at row 1 moves down to swap with ＢＢ: {4, 3, 1, 2} becomes {4, 3, 2, 1}, and the
        // selection lands on row 2.
        frame.LBoxView->setCurrentRow(1);
        frame.BtnDown->click();
        QCOMPARE(Columns(config), (TKeys{4, 3, 2, 1}));
        QCOMPARE(frame.LBoxView->currentRow(), 2);
    }

    // The moves that have nowhere to go change nothing.
    void movesAtTheEndsAndWithoutSelection_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("up");
        QTest::newRow("up on the first line") << 0 << true;
        QTest::newRow("down on the last line") << 2 << false;
        QTest::newRow("down without a selection") << -1 << false;
        QTest::newRow("up without a selection") << -1 << true;
    }
    void movesAtTheEndsAndWithoutSelection()
    {
        QFETCH(int, row);
        QFETCH(bool, up);
        TStations s;
        TPanelTvProgramColumnConfig config;
        SetColumns(config, {1, 2, 4});
        TFrameConfigTvColumn frame;
        frame.Config = &config;
        frame.ShowConfig();
        // A row of -1 leaves no line picked before the click.
        if (row >= 0) frame.LBoxView->setCurrentRow(row);
        (up ? frame.BtnUp : frame.BtnDown)->click();
        QCOMPARE(Columns(config), (TKeys{1, 2, 4}));
        QCOMPARE(Lines(frame.LBoxView), (TLines{"ＡＡ", "ＢＢ", "ＤＤ"}));
    }

    // "<<" appends the picked station as the last column; ">>" puts a
    // column's station back on the right in station-table order; neither
    // does anything without a picked line.
    void addAndRemove()
    {
        TStations s;
        TPanelTvProgramColumnConfig config;
        SetColumns(config, {4});
        TFrameConfigTvColumn frame;
        frame.Config = &config;
        frame.ShowConfig();
        // Only key 4 is a column, so the right-hand list holds the other shown stations; the
        // hidden ＣＣ is not there.
        QCOMPARE(Lines(frame.LBoxViewNon), (TLines{"ＡＡ", "ＢＢ", "ＥＥ"}));

        // Neither button has a picked line here, so the columns stay {4}.
        frame.BtnAdd->click();
        frame.BtnDel->click();
        QCOMPARE(Columns(config), (TKeys{4}));

        // Row 1 of the right-hand list is ＢＢ, which becomes key 2 at the end.
        frame.LBoxViewNon->setCurrentRow(1);
        frame.BtnAdd->click();
        QCOMPARE(Columns(config), (TKeys{4, 2}));
        QCOMPARE(Lines(frame.LBoxView), (TLines{"ＤＤ", "ＢＢ"}));
        QCOMPARE(Lines(frame.LBoxViewNon), (TLines{"ＡＡ", "ＥＥ"}));

        // Removing ＤＤ puts it back between ＡＡ and ＥＥ by table order, not at the end of the list.
        frame.LBoxView->setCurrentRow(0);
        frame.BtnDel->click();
        QCOMPARE(Columns(config), (TKeys{2}));
        QCOMPARE(Lines(frame.LBoxViewNon), (TLines{"ＡＡ", "ＤＤ", "ＥＥ"}));
    }

    void panelWidths()
    {
        // The expected values match halving what is left beside the 80-wide menu, rounded down:
        // 600 and 601 give 260, and 81 gives 0.
        QCOMPARE(ConfigTvColumnSideWidth(600), 260);
        QCOMPARE(ConfigTvColumnSideWidth(81), 0);
        QCOMPARE(ConfigTvColumnSideWidth(601), 260);
        TFrameConfigTvColumn frame;
        frame.resize(600, 300);
        frame.show();
        QCOMPARE(frame.PanelView->width(), 260);
        QCOMPARE(frame.PanelViewNon->width(), 260);
        QCOMPARE(frame.PanelMenu->width(), 80);
        // The right-hand panel starts after the left panel and the menu: 260 + 80 = 340.
        QCOMPARE(frame.PanelViewNon->x(), 340);
    }

    // The dialog edits its own copy: the live configuration is untouched
    // until the caller takes the copy back.
    void dialogEditsItsOwnCopy()
    {
        TStations s;
        TPanelTvProgramColumnConfig live;
        SetColumns(live, {1, 2});
        TFormConfigTvProgColumnCh dialog;
        // The dialog gets a copy through Assign, so the moves below change dialog.Config and leave
        // live unchanged.
        dialog.Config->Assign(live);
        dialog.show();
        QCOMPARE(Lines(dialog.Column->LBoxView), (TLines{"ＡＡ", "ＢＢ"}));
        dialog.Column->LBoxView->setCurrentRow(1);
        dialog.Column->BtnUp->click();
        QCOMPARE(Columns(*dialog.Config), (TKeys{2, 1}));
        QCOMPARE(Columns(live), (TKeys{1, 2}));
        // The picture is saved only when TIVALO_PNG_DIR is set.
        if (!qEnvironmentVariableIsEmpty("TIVALO_PNG_DIR"))
            dialog.grab().save(qEnvironmentVariable("TIVALO_PNG_DIR") + "/station_order.png");
        // Cancel ends with Rejected; the live columns were already checked to be {1, 2}.
        dialog.BtnCancel->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestStationOrder)
#include "test_station_order.moc"
