// The grid body's drawing: the reservation mark, genre backgrounds, wrapped
// titles and comments, and the body widget painting the visible window from
// the grid data with the reservations' occurrences over the loaded range.
// Checks look at colours in bands of pixels, never at glyph shapes.
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>
#include <QtTest>

#include "GridTestKit.h"
#include "platform/Barrier.h"
#include "recorder/DataConfigRd.h"
#include "tv/DataConfigTvGenre.h"
#include "views/PanelTvProgramColumnClient.h"
#include "views/PanelTvProgramColumnConfig.h"
#include "views/PanelTvProgramColumnData.h"

using gridtest::PixelOf;
using gridtest::TModel;
using platform::TBitmap;
using platform::TColor;
using platform::TRect;

namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0x000000;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kGray = 0x808080;
constexpr TColor kGreen = 0x00C000;
constexpr TColor kLime = 0x00FF00;
constexpr TColor kSilver = 0xC0C0C0;

// Each channel of a within tolerance of b's.
bool Near(TColor a, TColor b, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

// Pixels of colour c in [x0, x1) x [y0, y1); text, which is smoothed, is
// counted with a tolerance.
int CountIn(const TBitmap& b, int x0, int y0, int x1, int y1, TColor c, int tolerance = 0)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (Near(b.Pixel(x, y), c, tolerance)) ++n;
    return n;
}
int TextIn(const TBitmap& b, int x0, int y0, int x1, int y1, TColor c)
{
    return CountIn(b, x0, y0, x1, y1, c, 96);
}

// The first and last row holding text of colour c in [x0, x1); -1 when none.
std::pair<int, int> RowsOf(const TBitmap& b, int x0, int x1, TColor c)
{
    int first = -1, last = -1;
    for (int y = 0; y < b.Height(); ++y)
        if (TextIn(b, x0, y, x1, y + 1, c) > 0) {
            if (first < 0) first = y;
            last = y;
        }
    return {first, last};
}

using gridtest::At;

// A body 300 x 240 over 3 columns of 100 pixels, 30 pixels an hour, 8 rows,
// the loaded range from 2004/05/03 `baseHour`:00 over ReadDay 3 + OldDay 1.
struct TBody : TModel {
    TPanelTvProgramColumnConfig config;
    TPanelTvProgramColumnData data;
    TPanelTvProgramColumnClient body;

    explicit TBody(int baseHour = 9)
    {
        for (int ch = 1; ch <= 3; ++ch) config.Items.Add()->ChannelTv = ch;
        for (int ch = 1; ch <= 3; ++ch) config.Items.GetItem(ch - 1)->ChannelEx = -1;
        config.BaseTime = At(3, baseHour);
        config.SetReadDay(3);
        config.SetOldDay(1);
        config.RowCount = 8;
        config.ColCount = 3;
        config.ColumnWidth = 100;
        config.HourHeight = 30;
        config.UpdateWindow();
        body.SetConfig(&config);
        body.SetData(&data);
        body.resize(300, 240);
        AddRecorder("A", {{1, -1}, {2, -1}});
    }
    TDataTvScheduleItem* Show(int chTv, const TDateTimeCtrl& start, const TDateTimeCtrl& stop, int genre = 9,
                              const std::string& title = "t", const std::string& comment = "")
    {
        TDataTvScheduleItem* p = AddProgramme(chTv, -1, start, stop, title, genre, comment);
        data.AddSchedule(p);
        return p;
    }
    TDataRdRecReserveItem* Mark(int option, const TDateTimeCtrl& start, int stopHour, int stopMinute, int mode = 0)
    {
        TDataRdRecReserveItem* r = Reserve(0, option, start, stopHour, stopMinute, mode);
        data.AddRecReserve(r);
        return r;
    }
    void ScrollTo(int topHour)
    {
        config.SetTopHour(topHour);
    }
    QImage Grab() { return body.grab().toImage(); }
    // The whole-range tops of the placed occurrences of r.
    QList<int> Tops(const TDataRdRecReserveItem* r)
    {
        body.PlaceWindow();
        for (int b = 0; b < data.Items.Count(); ++b) {
            const TPanelTvProgramColumnDataChannelItem* k = data.Items.GetItem(b);
            const int i = k->RecReserves.IndexOf(r);
            if (i < 0) continue;
            const TPanelTvProgramColumnDataReserveItem& cell = k->RecReserveCells[static_cast<size_t>(i)];
            QList<int> tops;
            if (cell.Geometry != data.Geometry()) return tops;
            for (const TRect& rect : cell.Rects) tops << rect.Top;
            return tops;
        }
        return {};
    }
};

// A body whose selection drawing throws while armed, as a fault in any
// drawing step of a paint would.
class TThrowingBody : public TPanelTvProgramColumnClient {
public:
    bool Armed = true;

protected:
    void DrawSelection(platform::TCanvas&) override
    {
        if (Armed) throw std::runtime_error("selection drawing failed");
    }
};

}  // namespace

class TestGridRender : public QObject {
    Q_OBJECT

private slots:
    void init() { apptest::HoldClock(2004, 5, 3, 9, 0); }
    void cleanup() { apptest::ReleaseClock(); }

    void markShapes_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("execution");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<uint>("fill");    // inside, left of the text
        QTest::addColumn<uint>("corner");  // near the top-left corner of the rect
        QTest::newRow("15 pixels: red bar") << 15 << false << true << uint(kRed) << uint(kRed);
        QTest::newRow("16 pixels: hexagon") << 16 << true << false << uint(kGreen) << uint(kWhite);
        QTest::newRow("active") << 60 << true << false << uint(kGreen) << uint(kWhite);
        QTest::newRow("not active") << 60 << false << false << uint(kGray) << uint(kWhite);
        QTest::newRow("selected") << 60 << true << true << uint(kBlue) << uint(kWhite);
    }
    void markShapes()
    {
        QFETCH(int, height);
        QFETCH(bool, execution);
        QFETCH(bool, selected);
        TBitmap b(40, 80);
        TDataConfigRdConfig marks;
        TDataConfigRdConfigEncodeItem* ts1 = marks.Encode.Items.Add();
        ts1->Mode = 2;
        ts1->ColorBack = kGreen;
        TDataRdRecReserveItem r;
        r.Encoder = 2;
        r.Execution = execution;
        const TRect rect{0, 0, 40, height};
        DrawRdRecReserve(b.Canvas(), r, marks, selected, rect);
        const int mid = height / 2;
        QFETCH(uint, fill);
        QFETCH(uint, corner);
        QCOMPARE(b.Pixel(14, mid), TColor(fill));
        QCOMPARE(b.Pixel(14, 1), TColor(corner));
        // 16 pixels wide about the middle (x 12 .. 27); nothing outside.
        QCOMPARE(CountIn(b, 0, 0, 12, 80, TColor(fill)), 0);
        QCOMPARE(CountIn(b, 28, 0, 40, 80, TColor(fill)), 0);
        QCOMPARE(b.Pixel(12, mid), kBlack);   // the edge colour
        // The pointed lower end reaches one pixel below (the polygon's last
        // vertex lies on the bottom edge); nothing further down.
        QCOMPARE(CountIn(b, 0, height + 1, 40, 80, kBlack), 0);
        QCOMPARE(marks.Encode.Items.Count(), 1);
    }

    void markTextRunsDownClipped()
    {
        TBitmap b(40, 100);
        TDataConfigRdConfig marks;   // no entry for the encoder: one is added
        TDataRdRecReserveItem r;
        r.Encoder = 3;   // "TS2": three letters from 16 pixels above the middle
        r.Execution = true;
        DrawRdRecReserve(b.Canvas(), r, marks, false, {0, 10, 40, 90});
        QCOMPARE(marks.Encode.Items.Count(), 1);
        QCOMPARE(int(marks.Encode.Items.GetItem(0)->Mode), 3);
        marks.Encode.Items.GetItem(0)->ColorFont = kLime;
        b.SetSize(40, 100);
        DrawRdRecReserve(b.Canvas(), r, marks, false, {0, 10, 40, 90});
        // cy = 50: letters at y 34, 46 and 58, each 12 pixels apart.
        QVERIFY(TextIn(b, 17, 34, 30, 46, kLime) > 0);
        QVERIFY(TextIn(b, 17, 46, 30, 58, kLime) > 0);
        QVERIFY(TextIn(b, 17, 58, 30, 72, kLime) > 0);
        QCOMPARE(TextIn(b, 0, 0, 40, 34, kLime), 0);
        QCOMPARE(TextIn(b, 0, 0, 17, 100, kLime), 0);
        // A short mark: the text is clipped to its rectangle.
        b.SetSize(40, 100);
        DrawRdRecReserve(b.Canvas(), r, marks, false, {0, 40, 40, 50});
        QVERIFY(TextIn(b, 0, 40, 40, 50, kLime) > 0);
        QCOMPARE(TextIn(b, 0, 0, 40, 40, kLime) + TextIn(b, 0, 50, 40, 100, kLime), 0);
    }

    void genreBackgrounds()
    {
        TDataConfigTvGenreItems rules;
        TDataConfigTvGenreItem* drama = rules.Add();
        drama->Mode = 2;
        drama->ColorBack = kWhite;
        drama->ColorBack2 = kRed;
        drama->BlushStyle = 6;   // cross hatch: red lines over white
        drama->ColorTitle = kBlack;
        TBitmap b(40, 40);
        DrawScheduleBack(b.Canvas(), GridGenreColors(&rules, 2), {0, 0, 40, 40});
        QCOMPARE(b.Pixel(0, 0), kBlack);
        QCOMPARE(b.Pixel(39, 39), kBlack);
        const int red = CountIn(b, 1, 1, 39, 39, kRed);
        const int white = CountIn(b, 1, 1, 39, 39, kWhite);
        QVERIFY(red > 100);
        QVERIFY(white > 700);
        QCOMPARE(red + white, 38 * 38);

        // A genre without a rule: its default background, solid, blue title.
        const TGridGenreColors none = GridGenreColors(&rules, 1);
        QCOMPARE(none.ColorBack, GetTvGenreDefaultColorBack(1));
        QCOMPARE(none.ColorBack2, none.ColorBack);
        QCOMPARE(none.BrushStyle, platform::TBrushStyle::Solid);
        QCOMPARE(none.ColorTitle, kBlue);
        QCOMPARE(none.ColorComment, kBlack);
        QCOMPARE(GridGenreColors(nullptr, 2).ColorBack, GetTvGenreDefaultColorBack(2));
        b.SetSize(40, 40);
        DrawScheduleBack(b.Canvas(), none, {0, 0, 40, 40});
        QCOMPARE(CountIn(b, 1, 1, 39, 39, platform::ColorToRGB(none.ColorBack)), 38 * 38);
    }

    void titleWrapsAndCommentFollows()
    {
        TGridGenreColors colors;
        colors.ColorTitle = kBlue;
        colors.ColorComment = kLime;
        TDataTvScheduleItem p;
        p.Title = "あいうえおかきくけこ";   // 10 characters, 4 a line in a 60-pixel cell
        p.Comment = "さしすせそたちつ";
        TBitmap b(60, 120);
        DrawScheduleText(b.Canvas(), p, colors, {0, 0, 60, 120});
        // Two title lines from y 2 (the third is not drawn), the comment from 26.
        const auto title = RowsOf(b, 0, 60, kBlue);
        const auto comment = RowsOf(b, 0, 60, kLime);
        QVERIFY(title.first >= 2 && title.first < 8);
        QVERIFY(title.second >= 14 && title.second < 27);
        QVERIFY(comment.first >= 26 && comment.first < 32);
        QVERIFY(comment.second >= 38 && comment.second < 51);   // two comment lines
        QCOMPARE(TextIn(b, 58, 0, 60, 120, kBlue) + TextIn(b, 0, 118, 60, 120, kLime), 0);

        // A title that fits takes one line of its text height.
        TBitmap one(200, 60);
        QCOMPARE(DrawWrapText(one.Canvas(), {0, 0, 200, 60}, "短い", 2), one.Canvas().TextHeight("短い"));
        QCOMPARE(DrawWrapText(one.Canvas(), {0, 0, 30, 60}, "あいうえおかきくけこ", 2), 24);
        QCOMPARE(DrawWrapText(one.Canvas(), {0, 0, 30, 50}, "あいうえおかきくけこ", 9999), 48);
        // A cell narrower than one character still ends, one character a line.
        QCOMPARE(DrawWrapText(one.Canvas(), {0, 0, 5, 60}, "あいう", 9999), 36);
    }

    void titleSkippedWhenTooLow()
    {
        TGridGenreColors colors;
        colors.ColorTitle = kBlue;
        colors.ColorComment = kLime;
        TDataTvScheduleItem p;
        p.Title = "タイトル";
        p.Comment = "コメント";
        TBitmap b(100, 40);
        DrawScheduleText(b.Canvas(), p, colors, {0, 0, 100, 15});   // 11 pixels inside
        QCOMPARE(TextIn(b, 0, 0, 100, 40, kBlue) + TextIn(b, 0, 0, 100, 40, kLime), 0);
        b.SetSize(100, 40);
        DrawScheduleText(b.Canvas(), p, colors, {0, 0, 100, 18});   // one line of title, no room below
        QVERIFY(TextIn(b, 0, 0, 100, 40, kBlue) > 0);
        QCOMPARE(TextIn(b, 0, 0, 100, 40, kLime), 0);
    }

    void bodyPaintsTheWindowFromTheData()
    {
        TBody t;
        TDataConfigTvGenreItem* drama = t.dm.Config->TvGenre.Items.Add();
        drama->Mode = 2;
        drama->ColorBack = drama->ColorBack2 = kGreen;
        t.Show(1, At(3, 10), At(3, 10, 45), 2);
        t.Show(2, At(3, 9), At(3, 12), 5);   // genre without a rule: its default
        t.Show(3, TDateTimeCtrl(2004, 5, 3, 25, 0), At(3, 12), 2);   // not a real time: skipped
        t.Show(3, At(3, 9), TDateTimeCtrl(2004, 5, 3, 10, 75), 2);
        QImage image = t.Grab();
        QCOMPARE(PixelOf(image, 50, 29), kSilver);   // before 10:00
        QCOMPARE(PixelOf(image, 50, 30), kBlack);    // the cell's outline at y 30
        QCOMPARE(PixelOf(image, 95, 40), kGreen);
        QCOMPARE(PixelOf(image, 50, 51), kBlack);    // bottom outline at 52 - 1
        QCOMPARE(PixelOf(image, 50, 53), kSilver);
        QCOMPARE(PixelOf(image, 195, 80), platform::ColorToRGB(GetTvGenreDefaultColorBack(5)));
        QCOMPARE(PixelOf(image, 295, 80), kSilver);
        // Scrolled down an hour: the same cell moves up by 30 pixels.
        t.ScrollTo(1);
        image = t.Grab();
        QCOMPARE(PixelOf(image, 95, 10), kGreen);
        QCOMPARE(PixelOf(image, 50, 0), kBlack);
        // A six-hour programme in a four-hour window.
        t.config.RowCount = 4;
        t.body.resize(300, 120);
        t.Show(3, At(4, 8), At(4, 14), 2);
        t.ScrollTo(24);   // 09:00 of the next day
        image = t.Grab();
        QCOMPARE(PixelOf(image, 295, 60), kGreen);
        QCOMPARE(PixelOf(image, 295, 0), kGreen);
    }

    void occurrencesOverTheWholeRange()
    {
        TBody t(13);   // 2004/05/03 13:00 to 2004/05/07 13:00
        t.Show(1, At(3, 13), At(3, 14));
        t.Show(2, At(3, 13), At(3, 14));
        // Daily 08:00-08:30: from the day before the range to the day after;
        // inside it each morning from the 4th to the 7th, the last one before
        // the range's end hour.
        TDataRdRecReserveItem* daily = t.Mark(0, At(3, 8), 8, 30, 8);
        QCOMPARE(t.Tops(daily), QList<int>({-870, -150, 570, 1290, 2010, 2730}));
        TDataRdRecReserveItem* once = t.Mark(1, At(5, 20), 21, 0, 0);
        QCOMPARE(t.Tops(once), QList<int>({1650}));
        QCOMPARE(daily->DateTime.Items.Count(), 7);   // the reservation's own list untouched
        // The mark is drawn in the window of its occurrence on the 7th.
        t.ScrollTo(91);   // 2004/05/07 08:00
        QImage image = t.Grab();
        QCOMPARE(PixelOf(image, 46, 7), kRed);   // a 15-pixel bar
        t.ScrollTo(0);
        image = t.Grab();
        QCOMPARE(PixelOf(image, 46, 7), platform::ColorToRGB(GetTvGenreDefaultColorBack(9)));

        // Overnight from the day before the range's first day.
        TBody night(1);   // from 2004/05/03 01:00
        night.Show(1, At(3, 1), At(3, 2));
        TDataRdRecReserveItem* late = night.Mark(0, At(2, 23), 2, 0, 8);
        QCOMPARE(night.Tops(late).first(), -60);
        image = night.Grab();
        QCOMPARE(PixelOf(image, 44, 10), TColor(platform::ColorToRGB(clRed)));   // hexagon, active
    }

    void aPartialPaintMatchesAFullOne()
    {
        TBody t;
        TDataConfigTvGenreItem* hatched = t.dm.Config->TvGenre.Items.Add();
        hatched->Mode = 4;
        hatched->ColorBack = kWhite;
        hatched->ColorBack2 = kRed;
        hatched->BlushStyle = 7;
        TPanelTvProgramColumnConfigItem* fourth = t.config.Items.Add();
        fourth->ChannelTv = 4;
        fourth->ChannelEx = -1;
        // Cells, marks and texts across the lines where the kept picture
        // meets the new strip (18:00, and the edge of the fourth column).
        for (int ch = 1; ch <= 4; ++ch)
            for (int k = 0; k < 24; ++k) {
                TDateTimeCtrl start = At(3, 9, ch * 7), stop;
                start.IncMinute(k * 25);
                stop = start;
                stop.IncMinute(25);
                t.Show(ch, start, stop, k % 5, "連続テレビ小説「さくら」第１２回", "出演：山田太郎、鈴木花子");
            }
        t.Mark(0, At(3, 17, 40), 18, 30);
        t.Mark(1, At(3, 17, 52), 18, 4);
        // Paints area into image, nothing outside it (as a paint event's
        // clip does): through a strip of the area's size.
        auto paint = [&](QImage& image, const QRect& area) {
            QImage strip(area.size(), QImage::Format_RGB32);
            {
                QPainter painter(&strip);
                painter.translate(-area.topLeft());
                t.body.PaintWindow(painter, area);
            }
            QPainter(&image).drawImage(area.topLeft(), strip);
        };
        const QRect all(0, 0, 300, 240);
        QImage before(300, 240, QImage::Format_RGB32), after(300, 240, QImage::Format_RGB32);
        // Down one hour: the picture moves 30 pixels up, the bottom strip is new.
        t.ScrollTo(1);
        paint(before, all);
        t.ScrollTo(2);
        paint(after, all);
        QImage moved = before.copy(0, 30, 300, 240);
        paint(moved, QRect(0, 210, 300, 30));
        QCOMPARE(moved, after);
        // One column right: the picture moves 100 pixels left.
        t.config.FirstColumn = 1;
        paint(before, all);
        moved = after.copy(100, 0, 300, 240);
        paint(moved, QRect(200, 0, 100, 240));
        QCOMPARE(moved, before);
    }

    // A paint that throws is reported and ends that paint only: the body
    // paints again on the next one.
    void aFailingPaintIsReported()
    {
        std::vector<std::string> reports;
        platform::SetExceptionReporter([&](const std::string& m) { reports.push_back(m); });
        TBody t;
        TDataConfigTvGenreItem* drama = t.dm.Config->TvGenre.Items.Add();
        drama->Mode = 2;
        drama->ColorBack = drama->ColorBack2 = kGreen;
        t.Show(1, At(3, 10), At(3, 11), 2);
        TThrowingBody body;
        body.SetConfig(&t.config);
        body.SetData(&t.data);
        body.resize(300, 240);
        for (int paint = 1; paint <= 2; ++paint) {
            const QImage image = body.grab().toImage();
            QCOMPARE(reports.size(), size_t(paint));
            QCOMPARE(PixelOf(image, 50, 45), kGreen);   // drawn before the failing step
        }
        QVERIFY(QString::fromStdString(reports.front()).contains("selection drawing failed"));
        body.Armed = false;
        t.ScrollTo(1);
        const QImage image = body.grab().toImage();
        QCOMPARE(reports.size(), size_t(2));
        QCOMPARE(PixelOf(image, 50, 15), kGreen);
        QCOMPARE(PixelOf(image, 50, 45), kSilver);
        platform::SetExceptionReporter(nullptr);
    }

    void marksNeedTheirRecordersSettings()
    {
        TBody t;
        t.Show(1, At(3, 9), At(3, 12));
        TDataRdRecReserveItem* r = t.Mark(0, At(3, 9), 11, 0);
        QCOMPARE(t.Tops(r), QList<int>({0}));
        QCOMPARE(PixelOf(t.Grab(), 44, 30), TColor(clRed));
        // A recorder without a driver, then one the settings no longer have.
        t.dm.DataRd->Items.GetItem(0)->GetRd->SetEngine(99);
        QCOMPARE(t.Tops(r), QList<int>());
        t.dm.DataRd->Items.GetItem(0)->GetRd->SetEngine(0);
        QCOMPARE(t.Tops(r), QList<int>({0}));
        t.dm.Config->ConfigRd.Items.Clear();
        QCOMPARE(t.Tops(r), QList<int>());
        QCOMPARE(PixelOf(t.Grab(), 44, 30), platform::ColorToRGB(GetTvGenreDefaultColorBack(9)));
        QVERIFY(!t.data.HitTest(44, 30).RecReserve);
    }
};

QTEST_MAIN(TestGridRender)
#include "test_gridrender.moc"
