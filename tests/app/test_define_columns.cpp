// The programme list's columns from a define.ini whose [TvColumn] holds more
// lines than a definition has kinds of column: the first
// TDataTvColumn::kMaxColumns are the columns, the others stay as they stand
// and are written back after them, and the start tells how many there are.
#include <QtTest>

#include <string>
#include <vector>

#include "app/AppTestKit.h"
#include "app/DM.h"
#include "app/DataDefine.h"
#include "platform/Cp932.h"
#include "support/StringListKey.h"
#include "tv/DataTvColumn.h"
#include "tv/FetchTestKit.h"

namespace {

constexpr int kShipped = 11;   // the shipped definitions' columns, last in the file

// Line k of [TvColumn] past the shipped ones: a full record, each different.
std::string ColumnLine(int k)
{
    return "ゴミ" + std::to_string(k) + ",列" + std::to_string(k) + "," + std::to_string(k % 11) + "," +
           std::to_string(20 + k % 50) + "\r\n";
}

std::string ShippedDefine() { return std::string(TIVALO_DATA_DIR) + "/define.ini"; }

// The shipped define.ini with [TvColumn] holding `lines` lines.
std::string DefineWithColumns(int lines)
{
    std::string define = apptest::ReadBytes(ShippedDefine());
    for (int k = kShipped; k < lines; ++k) define += ColumnLine(k);
    return define;
}

QString Shown(const std::string& sjis) { return platform::ToQString(sjis); }
QStringList Shown(const std::vector<std::string>& texts)
{
    QStringList shown;
    for (const std::string& text : texts) shown << Shown(text);
    return shown;
}

}  // namespace

class TestDefineColumns : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { DM = nullptr; }

    void columnsUpToTheBound_data()
    {
        QTest::addColumn<int>("lines");     // lines under [TvColumn]
        QTest::addColumn<int>("columns");   // columns of the list
        QTest::newRow("shipped") << kShipped << kShipped;
        QTest::newRow("at the bound") << 256 << 256;
        QTest::newRow("one over") << 257 << 256;
        QTest::newRow("100,000 lines") << 100000 << 256;
    }

    // The start reads at most the bound and tells, once, what it left; a
    // save of the definitions, also through the definitions editor's
    // copies, writes the file back byte for byte: the lines left over after
    // the columns, in their order.
    void columnsUpToTheBound()
    {
        QFETCH(int, lines);
        QFETCH(int, columns);
        fetchtest::TProgramFolder folder;
        const std::string define = DefineWithColumns(lines);
        apptest::WriteBytes(folder.Path() + "define.ini", define);
        TDM dm;
        DM = &dm;
        QVERIFY(!dm.Load());   // no settings: the definitions alone
        const TDataTvColumnItems& items = dm.Define->TvColumn.Items;
        QCOMPARE(items.Count(), columns);
        QCOMPARE(dm.Define->TvColumn.IgnoredCount(), lines - columns);
        if (columns > kShipped) {
            const TDataTvColumnItem& last = *items.GetItem(columns - 1);
            QCOMPARE(Shown(last.Caption), Shown("列" + std::to_string(columns - 1)));
            QCOMPARE(last.Mode, (columns - 1) % 11);
            QCOMPARE(last.Width, 20 + (columns - 1) % 50);
        }

        QStringList expected;
        if (lines > columns)
            expected << Shown("機種の定義ファイル define.ini の [TvColumn] には列が " + std::to_string(lines) +
                               " 個あります。一覧形式には先頭の 256 個だけを使います。"
                               "残りはファイルにそのまま残します。");
        QCOMPARE(Shown(dm.StartNotes()), expected);
        // Read again: the columns are replaced, the note stays one.
        QVERIFY(dm.Define->Load());
        QCOMPARE(items.Count(), columns);
        QCOMPARE(dm.Define->TvColumn.IgnoredCount(), lines - columns);
        QCOMPARE(Shown(dm.StartNotes()), expected);

        // The definitions editor edits a copy and takes it back before the
        // save; a copy carries the lines left over too (taken back here into
        // definitions read from the shipped file, which have none).
        TDataDefine edited;
        edited.Assign(*dm.Define);
        TStringListKey shipped;
        QVERIFY(shipped.LoadFromFile(ShippedDefine()));
        TDataDefine live;
        live.LoadFromKey(shipped);
        live.Assign(edited);
        QCOMPARE(live.TvColumn.Items.Count(), columns);
        QVERIFY(live.Save());
        const std::string saved = apptest::ReadBytes(folder.Path() + "define.ini");
        QCOMPARE(saved.size(), define.size());
        QVERIFY(saved == define);   // not QCOMPARE: a mismatch of 2 MB would be printed whole
    }
};

QTEST_GUILESS_MAIN(TestDefineColumns)
#include "test_define_columns.moc"
