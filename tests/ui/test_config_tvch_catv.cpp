// The cable station page against the loopback OnTV Japan site: postal code,
// provider, stations, messages and the cache.
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include "ConfigTvChKit.h"
#include "support/StringListKey.h"
#include "ui/FrameConfigTvChCATV.h"

using namespace tvchtest;

namespace {

using TStrings = std::vector<std::string>;

// These texts are compared exactly against log.texts, so they must match the page's messages
// character for character.
const char kZipText[] = "郵便番号は７桁必要です。";
const char kNoProvider[] = "該当するＣＡＴＶ会社がありませんでした。";
const char kStationError[] = "チャンネル取得処理中にエラーが発生しました。";

// Providers ケーブルA (C100: on one grid page) and ケーブルB
// (C200: B-1).
void ServeCable(TSites& sites)
{
    // The triples in HeaderPage match the cache test below, where A-1 is stored with ChannelTv
    // 8001 and ChannelEx 11.
    sites.onTv.SetProviderPage(TFakeOnTvSite::ProviderPage({{"C100", "ケーブルA"}, {"C200", "ケーブルB"}}));
    sites.onTv.SetGridPage("C100", 1, "", "", HeaderPage({{"A-1", "8001", "11"}, {"A-2", "8002", "12"}}));
    sites.onTv.SetGridPage("C200", 1, "", "", HeaderPage({{"B-1", "8101", "21"}}));
}

std::string CachePath()
{
    // The cache file the page reads and writes; the tests look at it directly by this path.
    return GetTempFolder() + "tmp_ChCATV.ini";
}

struct TCatvPage {
    TFrameConfigTvChCATV page;
    explicit TCatvPage(TDataTvChannel& table)
    {
        page.Channel = &table;
        page.resize(420, 320);
        page.Load();
    }
    // Idle means neither fetcher is running; Settled pumps events until then and passes on Pump's
    // false if it gives up.
    bool Idle() const { return !page.ProviderFetcher.Running() && !page.StationFetcher.Running(); }
    bool Settled() { return Pump([this] { return Idle(); }); }
    QWidget* Sheet() const { return page.PCtrl->currentWidget(); }
    // The text is set and the button clicked, the same steps a user would take.
    void EnterZip(const std::string& zip)
    {
        page.EditZip->setText(platform::ToQString(zip));
        page.BtnZip->click();
    }
    // The stations of the provider in that row.
    bool ChooseProvider(int row)
    {
        // Choosing a provider sets the row first, because the button acts on the current row.
        page.LBoxBroadcast->setCurrentRow(row);
        page.BtnBroadcast->click();
        return Settled();
    }
};

}  // namespace

class TestConfigTvChCatv : public QObject {
    Q_OBJECT

private slots:
    void init() { InitClock(); }
    void cleanup() { CleanupClock(); }

    void thePostalCodeMustBeSevenCharacters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");   // "" for no request
        // "sent" holds the s_zip value expected in the single request. Full-width digits become
        // ASCII, eight digits are cut to the first seven, and fewer than seven give kZipText with
        // no request.
        QTest::newRow("six digits") << QString("123456") << QString();
        QTest::newRow("nothing") << QString() << QString();
        QTest::newRow("seven digits") << QString("1000001") << QString("1000001");
        QTest::newRow("full-width digits") << QString::fromUtf16(u"１２３４５６７") << QString("1234567");
        QTest::newRow("mixed widths") << QString::fromUtf16(u"123４５６7") << QString("1234567");
        QTest::newRow("full-width nine and naught") << QString::fromUtf16(u"９０００００９") << QString("9000009");
        QTest::newRow("six full-width digits") << QString::fromUtf16(u"１２３４５６") << QString();
        QTest::newRow("eight digits are cut to seven") << QString("12345678") << QString("1234567");
    }
    void thePostalCodeMustBeSevenCharacters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        TSites sites;
        ServeCable(sites);
        TMessageLog log;
        TDataTvChannel table;
        TCatvPage p(table);
        QCOMPARE(p.Sheet(), p.page.TabSheetZip);
        p.page.EditZip->setText(typed);
        p.page.BtnZip->click();
        if (sent.isEmpty()) {
            QCOMPARE(p.Sheet(), p.page.TabSheetZip);
            QVERIFY(Pump([&] { return !log.texts.empty(); }));
            // The extra wait lets any second message arrive, so the comparison proves there is
            // exactly one.
            Settle(500);
            QCOMPARE(log.texts, (TStrings{kZipText}));
            QCOMPARE(log.types.at(0), TMsgDlgType::Warning);
            QVERIFY(sites.onTv.Requests().empty());
        } else {
            QCOMPARE(p.Sheet(), p.page.TabSheetWait);
            QVERIFY(p.Settled());
            QCOMPARE(sites.onTv.Requests().size(), size_t(1));
            // Param reads the query field; BadQueries at 0 means the site accepted every query's
            // form.
            QCOMPARE(sites.onTv.Requests().at(0).Param("s_zip"), sent.toStdString());
            QCOMPARE(sites.onTv.BadQueries(), 0);
            QCOMPARE(p.Sheet(), p.page.TabSheetBroadcast);
            QVERIFY(log.texts.empty());
        }
    }

    void noProviderGivesTheSecondMessageAndThePostalCodeAgain()
    {
        TSites sites;
        sites.onTv.SetProviderPage(TFakeOnTvSite::ProviderPage({}));
        TMessageLog log;
        TDataTvChannel table;
        TCatvPage p(table);
        p.EnterZip("9999999");
        QVERIFY(p.Settled());
        QVERIFY(Pump([&] { return !log.texts.empty(); }));
        QCOMPARE(log.texts, (TStrings{kNoProvider}));
        QCOMPARE(p.Sheet(), p.page.TabSheetZip);
        // An empty provider list is a plain answer, not an error to retry.
        QCOMPARE(sites.onTv.Requests().size(), size_t(1));   // no provider: no second try
    }

    void twoProvidersInTurnAreListedAndCachedTogether()
    {
        TSites sites;
        ServeCable(sites);
        TMessageLog log;
        TDataTvChannel table;
        TCatvPage p(table);
        int changes = 0;
        p.page.OnChanged = [&](TFrameConfigTvChPage*) { ++changes; };
        uitest::SavePng(&p.page, "tvch_catv_zip");
        p.EnterZip("1000001");
        QVERIFY(p.Settled());
        QCOMPARE(p.Sheet(), p.page.TabSheetBroadcast);
        QCOMPARE(RowTexts(p.page.LBoxBroadcast), (TStrings{"ケーブルA", "ケーブルB"}));
        QCOMPARE(p.page.LBoxBroadcast->currentRow(), 0);
        uitest::SavePng(&p.page, "tvch_catv_providers");

        QVERIFY(p.ChooseProvider(0));
        QCOMPARE(p.Sheet(), p.page.TabSheetCh);
        QCOMPARE(RowTexts(p.page.ChkLBoxCh), (TStrings{"A-1", "A-2"}));
        // Back, and the other provider: the list holds both.
        p.page.BtnResetZIP->click();
        QCOMPARE(p.Sheet(), p.page.TabSheetZip);
        p.page.BtnZip->click();
        QVERIFY(p.Settled());
        p.page.BtnBCastCancel->click();
        QCOMPARE(p.Sheet(), p.page.TabSheetZip);
        p.page.BtnZip->click();
        QVERIFY(p.Settled());
        QVERIFY(p.ChooseProvider(1));
        // The station list keeps the first provider's rows and adds B-1, and the cache file holds
        // the same three rows, B-1 with AdrNo C200 and Mode 4.
        QCOMPARE(RowTexts(p.page.ChkLBoxCh), (TStrings{"A-1", "A-2", "B-1"}));
        uitest::SavePng(&p.page, "tvch_catv_stations");
        TStringListKey key;
        QVERIFY(key.LoadFromFile(CachePath()));
        TDataTvChannel cached;
        QVERIFY(cached.LoadFromKey(key));
        QCOMPARE(Names(cached.Items), (TStrings{"A-1", "A-2", "B-1"}));
        QCOMPARE(cached.Items.GetItem(2)->AdrNo, std::string("C200"));
        QCOMPARE(int(cached.Items.GetItem(2)->Mode), 4);

        // A station brings its grid page's companions; the last one out
        // takes them along.
        ClickCheck(p.page.ChkLBoxCh, 1);
        // Row 1 (A-2) brings A-1 from the same C100 grid page but leaves it hidden. B-1, alone on
        // its page, comes alone. Unchecking A-2, the last visible of its page, removes both A
        // rows; each step raises OnChanged once, three in all.
        QCOMPARE(Names(table.Items), (TStrings{"A-2", "A-1"}));
        QCOMPARE(VisibleNames(table.Items), (TStrings{"A-2"}));
        ClickCheck(p.page.ChkLBoxCh, 2);
        QCOMPARE(Names(table.Items), (TStrings{"A-2", "A-1", "B-1"}));
        ClickCheck(p.page.ChkLBoxCh, 1);
        QCOMPARE(Names(table.Items), (TStrings{"B-1"}));
        QCOMPARE(changes, 3);
        QVERIFY(log.texts.empty());
        QCOMPARE(sites.onTv.BadQueries(), 0);
    }

    void aStationListErrorGoesBackToTheProviders()
    {
        TSites sites;
        ServeCable(sites);
        TOnTvGrid notAGrid;
        // Without the start marker the C200 page is not read as a grid, which gives kStationError
        // and returns to the provider sheet.
        notAGrid.StartMarker = false;
        sites.onTv.SetGridPage("C200", 1, "", "", TFakeOnTvSite::GridPage(notAGrid));
        TMessageLog log;
        TDataTvChannel table;
        TCatvPage p(table);
        p.EnterZip("1000001");
        QVERIFY(p.Settled());
        QVERIFY(p.ChooseProvider(1));
        QVERIFY(Pump([&] { return !log.texts.empty(); }));
        QCOMPARE(log.texts, (TStrings{kStationError}));
        QCOMPARE(p.Sheet(), p.page.TabSheetBroadcast);
        // A failed list writes no cache; the successful one afterwards creates it.
        QVERIFY(!platform::FileExists(CachePath()));
        // The other provider still works from there.
        QVERIFY(p.ChooseProvider(0));
        QCOMPARE(RowTexts(p.page.ChkLBoxCh), (TStrings{"A-1", "A-2"}));
        QVERIFY(platform::FileExists(CachePath()));
    }

    void aCacheOpensOnTheStationsAndStaysTheSame()
    {
        TSites sites;
        TMessageLog log;
        {
            TDataTvChannel cache;
            for (int i = 0; i < 2; ++i) {
                TDataTvChannelItem* s = cache.Items.Add();
                s->Name = i ? "B-1" : "A-1";
                s->ChannelTv = 8001 + i;
                s->ChannelEx = 11 + i;
                s->Mode = tcmCatv;
                s->AdrNo = i ? "C200" : "C100";
                s->UseTvGuide = true;
            }
            TStringListKey key;
            cache.SaveToKey(key);
            QVERIFY(key.SaveToFile(CachePath()));
        }
        // A byte snapshot, so the check below proves that opening from the cache leaves the file
        // unchanged.
        std::string before = ReadBytes(CachePath());
        TDataTvChannel table;
        // B-1 with ChannelTv 8002, AdrNo C200 and ChannelEx 12 matches the second cached row, so
        // that row shows checked.
        fetchtest::AddTvGuideStation(table, "B-1", 8002, "C200");
        table.Items.GetItem(0)->Mode = tcmCatv;
        table.Items.GetItem(0)->ChannelEx = 12;
        TCatvPage p(table);
        // With a cache present the page opens on the station sheet, and after the wait no request
        // has reached the site.
        QCOMPARE(p.Sheet(), p.page.TabSheetCh);
        QCOMPARE(RowTexts(p.page.ChkLBoxCh), (TStrings{"A-1", "B-1"}));
        QCOMPARE(RowChecks(p.page.ChkLBoxCh), (std::vector<bool>{false, true}));
        QCOMPARE(ReadBytes(CachePath()), before);
        Settle(500);
        QVERIFY(sites.onTv.Requests().empty());
        // From the cache a station comes alone.
        ClickCheck(p.page.ChkLBoxCh, 0);
        // A-1 is added after B-1.
        QCOMPARE(Names(table.Items), (TStrings{"B-1", "A-1"}));
    }
};

QTEST_MAIN(TestConfigTvChCatv)
#include "test_config_tvch_catv.moc"
