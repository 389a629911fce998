// The drawing surface: pixel extents of fills, rectangles and hatches, text
// backgrounds, clipping, colour numbers and the two gothic faces. Checks look
// at pixels that no glyph covers, never at glyph shapes.
#include "platform/Canvas.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QtTest>

using namespace platform;

namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0x000000;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kGreen = 0x008000;

// Counts the pixels of colour c in row y from x0 to x1 (exclusive).
int CountInRow(const TBitmap& b, int y, int x0, int x1, TColor c)
{
    // Counts over the half-open range [x0, x1). For example, (1, 15) covers the 14 pixels from x =
    // 1 to 14.
    int n = 0;
    for (int x = x0; x < x1; ++x)
        if (b.Pixel(x, y) == c) ++n;
    return n;
}

}  // namespace

class TestCanvas : public QObject {
    Q_OBJECT

private slots:
    void newBitmapIsWhiteAndOutsideIsNone()
    {
        TBitmap b(4, 3);
        QCOMPARE(b.Width(), 4);
        QCOMPARE(b.Height(), 3);
        QCOMPARE(b.Pixel(0, 0), kWhite);
        QCOMPARE(b.Pixel(3, 2), kWhite);
        // A pixel outside the bitmap, at x == Width() or at a negative x, reads as kColorNone
        // instead of a colour.
        QCOMPARE(b.Pixel(4, 0), kColorNone);
        QCOMPARE(b.Pixel(-1, 0), kColorNone);
    }

    void fillRectExcludesRightAndBottom()
    {
        TBitmap b(20, 20);
        TCanvas& c = b.Canvas();
        c.SetBrushColor(kRed);
        // The rectangle is {left, top, right, bottom} with right and bottom exclusive, so {2, 3,
        // 7, 9} fills x 2..6 and y 3..8.
        c.FillRect({2, 3, 7, 9});
        QCOMPARE(b.Pixel(2, 3), kRed);
        QCOMPARE(b.Pixel(6, 8), kRed);
        QCOMPARE(b.Pixel(7, 8), kWhite);
        QCOMPARE(b.Pixel(6, 9), kWhite);
        QCOMPARE(b.Pixel(1, 3), kWhite);
        QCOMPARE(b.Pixel(2, 2), kWhite);
    }

    void rectangleOutlinesInsideAndFillsInterior()
    {
        TBitmap b(20, 20);
        TCanvas& c = b.Canvas();
        c.SetPenColor(kBlack);
        c.SetBrushColor(kRed);
        // Rectangle(2, 2, 10, 8) puts the outline on x 2 and 9 and on y 2 and 7. The brush fills
        // only the pixels between them.
        c.Rectangle(2, 2, 10, 8);
        // Outline on the first and last pixel of each side.
        for (int x = 2; x < 10; ++x) {
            QCOMPARE(b.Pixel(x, 2), kBlack);
            QCOMPARE(b.Pixel(x, 7), kBlack);
        }
        for (int y = 2; y < 8; ++y) {
            QCOMPARE(b.Pixel(2, y), kBlack);
            QCOMPARE(b.Pixel(9, y), kBlack);
        }
        QCOMPARE(b.Pixel(3, 3), kRed);
        QCOMPARE(b.Pixel(8, 6), kRed);
        // Nothing at or beyond the exclusive edges.
        QCOMPARE(b.Pixel(10, 4), kWhite);
        QCOMPARE(b.Pixel(4, 8), kWhite);
        QCOMPARE(b.Pixel(1, 4), kWhite);
    }

    void rectangleWithClearPenOrClearBrush()
    {
        TBitmap b(20, 20);
        TCanvas& c = b.Canvas();
        c.SetBrushColor(kRed);
        c.SetPenStyle(TPenStyle::Clear);
        c.Rectangle(2, 2, 10, 8);   // one pixel smaller: [2,9) x [2,7)
        QCOMPARE(b.Pixel(2, 2), kRed);
        QCOMPARE(b.Pixel(8, 6), kRed);
        QCOMPARE(b.Pixel(9, 6), kWhite);
        QCOMPARE(b.Pixel(8, 7), kWhite);

        TBitmap o(20, 20);
        TCanvas& oc = o.Canvas();
        oc.SetBrushColor(kRed);
        oc.FillRect({0, 0, 20, 20});
        oc.SetBrushStyle(TBrushStyle::Clear);
        oc.SetPenColor(kBlue);
        oc.SetPenWidth(2);
        // A 2-pixel pen grows inward: the left side takes x 2 and 3, and the right side still ends
        // at x 11, inside [2, 12).
        oc.Rectangle(2, 2, 12, 12);
        QCOMPARE(o.Pixel(2, 5), kBlue);
        QCOMPARE(o.Pixel(3, 5), kBlue);
        QCOMPARE(o.Pixel(11, 5), kBlue);
        QCOMPARE(o.Pixel(6, 6), kRed);   // the interior keeps what was there
        QCOMPARE(o.Pixel(1, 5), kRed);
    }

    void hatchesDrawLinesWithTransparentGaps_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("rows");   // the 8x8 tile, '#' in the brush colour
        QTest::newRow("horizontal") << int(TBrushStyle::Horizontal)
                                    << "........" "........" "........" "########"
                                       "........" "........" "........" "........";
        QTest::newRow("vertical") << int(TBrushStyle::Vertical)
                                  << "....#..." "....#..." "....#..." "....#..."
                                     "....#..." "....#..." "....#..." "....#...";
        QTest::newRow("fdiagonal") << int(TBrushStyle::FDiagonal)
                                   << "#......." ".#......" "..#....." "...#...."
                                      "....#..." ".....#.." "......#." ".......#";
        QTest::newRow("bdiagonal") << int(TBrushStyle::BDiagonal)
                                   << ".......#" "......#." ".....#.." "....#..."
                                      "...#...." "..#....." ".#......" "#.......";
        QTest::newRow("cross") << int(TBrushStyle::Cross)
                               << "....#..." "....#..." "....#..." "########"
                                  "....#..." "....#..." "....#..." "....#...";
        QTest::newRow("diagcross") << int(TBrushStyle::DiagCross)
                                   << "#......#" ".#....#." "..#..#.." "...##..."
                                      "...##..." "..#..#.." ".#....#." "#......#";
    }

    void hatchesDrawLinesWithTransparentGaps()
    {
        QFETCH(int, style);
        QFETCH(QString, rows);
        TBitmap b(24, 24);
        TCanvas& c = b.Canvas();
        c.SetBrushColor(kGreen);
        // A green base makes the gaps visible. Where the hatch draws nothing, green must remain,
        // not white or the brush colour.
        c.FillRect({0, 0, 24, 24});
        c.SetBrushColor(kBlue);
        c.SetBrushStyle(static_cast<TBrushStyle>(style));
        c.FillRect({4, 4, 20, 20});
        // Aligned to the image origin, so the tile repeats at multiples of 8.
        for (int y = 4; y < 20; ++y)
            for (int x = 4; x < 20; ++x) {
                // The tile index is (y % 8) * 8 + x % 8. At x = 12, y = 11 that is row 3, column
                // 4, index 28, which is '#' in the horizontal tile, so blue.
                const bool line = rows.at((y % 8) * 8 + (x % 8)) == QLatin1Char('#');
                QCOMPARE(b.Pixel(x, y), line ? kBlue : kGreen);
            }
        // Pixels just left and right of the filled rectangle keep the base colour.
        QCOMPARE(b.Pixel(3, 11), kGreen);
        QCOMPARE(b.Pixel(20, 11), kGreen);

        // Through a shifted painter, at odd edges (negative coordinates
        // included): the tile stays aligned to the painter's origin and
        // nothing is drawn outside the rectangle.
        QImage image(24, 24, QImage::Format_RGB32);
        image.fill(Qt::green);
        {
            QPainter painter(&image);
            painter.translate(-13, 6);
            TCanvas shifted(painter);
            shifted.SetBrushColor(kBlue);
            shifted.SetBrushStyle(static_cast<TBrushStyle>(style));
            shifted.FillRect({16, -3, 33, 14});
        }
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const int lx = x + 13, ly = y - 6;
                const bool inside = lx >= 16 && lx < 33 && ly >= -3 && ly < 14;
                // & 7 is used instead of % 8 because ly can be negative. -3 & 7 is 5, the tile row
                // that actually repeats there, while -3 % 8 is -3 in C++.
                const bool line = inside && rows.at((ly & 7) * 8 + (lx & 7)) == QLatin1Char('#');
                // The image is RGB32, so pixels are compared as qRgb values. kBlue is pure blue,
                // (0, 0, 255).
                QCOMPARE(image.pixel(x, y), line ? qRgb(0, 0, 255) : qRgb(0, 255, 0));
            }
    }

    void hatchedRectangleKeepsOutline()
    {
        TBitmap b(24, 24);
        TCanvas& c = b.Canvas();
        c.SetBrushColor(kBlue);
        c.SetBrushStyle(TBrushStyle::Horizontal);
        c.SetPenColor(kBlack);
        c.Rectangle(0, 0, 16, 16);
        QCOMPARE(b.Pixel(0, 5), kBlack);
        QCOMPARE(b.Pixel(15, 5), kBlack);
        // Tile row 3 is the horizontal line, so all 14 interior pixels of row 3, x 1..14, take the
        // brush colour between the black outline columns 0 and 15.
        QCOMPARE(CountInRow(b, 3, 1, 15, kBlue), 14);   // a hatch row
        // A gap row keeps the white that was there before, so hatching a rectangle leaves gaps
        // transparent.
        QCOMPARE(CountInRow(b, 4, 1, 15, kWhite), 14);  // a gap row
        // Row 11 is 3 + 8, the same tile row one tile further down.
        QCOMPARE(CountInRow(b, 11, 1, 15, kBlue), 14);
    }

    void settingBrushColourTurnsClearIntoSolid()
    {
        TBitmap b(4, 4);
        TCanvas& c = b.Canvas();
        c.SetBrushStyle(TBrushStyle::Clear);
        c.FillRect({0, 0, 4, 4});
        // A clear brush paints nothing, so the fill leaves white.
        QCOMPARE(b.Pixel(1, 1), kWhite);
        c.SetBrushColor(kRed);
        QCOMPARE(c.BrushStyle(), TBrushStyle::Solid);
        c.SetBrushStyle(TBrushStyle::Cross);
        c.SetBrushColor(kBlue);
        QCOMPARE(c.BrushStyle(), TBrushStyle::Cross);
        QCOMPARE(BrushStyleFromNumber(7), TBrushStyle::DiagCross);
        // Only numbers up to 7 name a style. Both 8 and -1 fall back to Solid.
        QCOMPARE(BrushStyleFromNumber(8), TBrushStyle::Solid);
        QCOMPARE(BrushStyleFromNumber(-1), TBrushStyle::Solid);
    }

    void textBackgroundOpaqueUnderSolidAndNoneUnderClear()
    {
        const std::string blanks = "    ";   // no glyph pixels at all
        TBitmap b(80, 40);
        TCanvas& c = b.Canvas();
        c.SetBrushColor(kRed);
        c.TextOut(5, 6, blanks);
        const int w = c.TextWidth(blanks);
        const int h = c.TextHeight(blanks);
        QVERIFY(w > 0 && h >= 12);
        QCOMPARE(b.Pixel(5, 6), kRed);                 // top-left corner of the cell
        // The opaque cell covers [5, 5 + w) by [6, 6 + h), and the next three checks sit just past
        // each edge.
        QCOMPARE(b.Pixel(5 + w - 1, 6 + h - 1), kRed);
        QCOMPARE(b.Pixel(5 + w, 6), kWhite);
        QCOMPARE(b.Pixel(5, 6 + h), kWhite);
        QCOMPARE(b.Pixel(4, 6), kWhite);

        c.SetBrushColor(kBlue);
        c.SetBrushStyle(TBrushStyle::Clear);
        c.TextOut(5, 6, blanks);
        // Under a Clear brush the blank text paints no background, so the earlier red remains.
        QCOMPARE(b.Pixel(6, 7), kRed);                 // left as it was

        // Text ink lands inside the cell only, in the font colour.
        TBitmap t(80, 40);
        TCanvas& tc = t.Canvas();
        tc.SetBrushStyle(TBrushStyle::Clear);
        tc.SetFontColor(kBlack);
        tc.TextOut(10, 10, "表W");
        const int tw = tc.TextWidth("表W");
        const int th = tc.TextHeight("表W");
        int inkInside = 0, inkOutside = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x) {
                // Any pixel that is not white counts as ink, anti-aliased edges included. Those
                // must also fall inside the measured cell.
                if (t.Pixel(x, y) == kWhite) continue;
                const bool inside = x >= 10 && x < 10 + tw && y >= 10 && y < 10 + th;
                (inside ? inkInside : inkOutside)++;
            }
        QVERIFY(inkInside > 0);
        QCOMPARE(inkOutside, 0);
    }

    void clippingDropsOutsideDrawing()
    {
        TBitmap b(20, 20);
        TCanvas& c = b.Canvas();
        // The clip is exclusive on the right and bottom like FillRect, so only x 5..9 and y 5..9
        // can change.
        c.SetClipRect(TRect{5, 5, 10, 10});
        c.SetBrushColor(kRed);
        c.FillRect({0, 0, 20, 20});
        QCOMPARE(b.Pixel(5, 5), kRed);
        QCOMPARE(b.Pixel(9, 9), kRed);
        QCOMPARE(b.Pixel(10, 9), kWhite);
        QCOMPARE(b.Pixel(4, 5), kWhite);
        c.SetBrushColor(kBlue);
        // The text background obeys the clip too: (6, 6) turns blue while (2, 2) stays white.
        c.TextOut(0, 0, "        ");
        QCOMPARE(b.Pixel(6, 6), kBlue);
        QCOMPARE(b.Pixel(2, 2), kWhite);
        c.SetClipRect(std::nullopt);
        c.FillRect({0, 0, 2, 2});
        // With the clip removed, the corner outside the old clip is painted again.
        QCOMPARE(b.Pixel(0, 0), kBlue);
    }

    void colourNumbers()
    {
        TBitmap b(10, 4);
        TCanvas& c = b.Canvas();
        c.SetBrushColor(0x02FCCEFC);   // nearest palette colour: taken as its RGB
        c.FillRect({0, 0, 2, 4});
        QCOMPARE(b.Pixel(0, 0), TColor(0xFCCEFC));
        c.SetBrushColor(kColorNone);   // paints nothing
        c.FillRect({2, 0, 4, 4});
        QCOMPARE(b.Pixel(2, 0), kWhite);
        c.SetBrushColor(kSystemColorBase + 13);   // clHighlight
        c.FillRect({4, 0, 6, 4});
        const QColor hl = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
        // This builds the expected value from the palette's RGB with red in the low byte, the same
        // layout as kRed.
        const TColor expected = TColor(hl.red()) | TColor(hl.green()) << 8 | TColor(hl.blue()) << 16;
        QCOMPARE(b.Pixel(4, 0), expected);
        QCOMPARE(ColorToRGB(kSystemColorBase + 13), expected);
        // A plain colour comes back unchanged, and kColorNone passes through as kColorNone.
        QCOMPARE(ColorToRGB(0x00123456), TColor(0x123456));
        QCOMPARE(ColorToRGB(kColorNone), kColorNone);
    }

    void polygonFillsInsideWithPenOutline()
    {
        TBitmap b(30, 30);
        TCanvas& c = b.Canvas();
        c.SetBrushColor(kRed);
        c.SetPenColor(kBlack);
        c.Polygon({{15, 2}, {25, 12}, {25, 20}, {15, 28}, {5, 20}, {5, 12}});
        QCOMPARE(b.Pixel(15, 15), kRed);
        // The vertex (15, 2) lies on the pen outline. (5, 16) is on the left edge, which runs
        // along x = 5.
        QCOMPARE(b.Pixel(15, 2), kBlack);
        QCOMPARE(b.Pixel(5, 16), kBlack);
        QCOMPARE(b.Pixel(2, 2), kWhite);
        QCOMPARE(b.Pixel(27, 16), kWhite);
    }

    void fontFacesAndSizes()
    {
        TBitmap b(4, 4);
        TCanvas& c = b.Canvas();
        QCOMPARE(c.FontName(), std::string(kFontProportionalGothic));
        QCOMPARE(c.FontPixelSize(), 12);
        // The proportional face gives narrow and wide letters different widths.
        QVERIFY(c.TextWidth("i") < c.TextWidth("W"));
        c.SetFontName(kFontFixedGothic);
        // In the fixed face every single-byte letter is equally wide, so four 'i's measure exactly
        // four widths.
        QCOMPARE(c.TextWidth("i"), c.TextWidth("W"));
        QCOMPARE(c.TextWidth("iiii"), 4 * c.TextWidth("i"));
        // A double-byte character is twice as wide as a single-byte one.
        QCOMPARE(c.TextWidth("表"), 2 * c.TextWidth("i"));
        const int h12 = c.TextHeight("A");
        c.SetFontPixelSize(24);
        QVERIFY(c.TextHeight("A") > h12);
        c.SetFontBold(true);
        QVERIFY(c.FontBold());
        QVERIFY(c.TextWidth("W") > 0);
        // Bold text still has a width, and empty text measures 0.
        QCOMPARE(c.TextWidth(""), 0);
    }

    void drawCopiesABitmapAndPaintsThroughAWidgetPainter()
    {
        TBitmap src(4, 3);
        src.Canvas().SetBrushColor(kRed);
        src.Canvas().FillRect({0, 0, 4, 3});
        TBitmap dst(10, 10);
        dst.Canvas().Draw(5, 6, src);
        QCOMPARE(dst.Pixel(5, 6), kRed);
        QCOMPARE(dst.Pixel(8, 8), kRed);
        QCOMPARE(dst.Pixel(9, 8), kWhite);
        QCOMPARE(dst.Pixel(4, 6), kWhite);

        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            // The canvas draws through an outside painter onto a plain QImage. Its exclusive right
            // and bottom leave (3, 3) white.
            TCanvas c(painter);
            c.SetBrushColor(kBlue);
            c.FillRect({1, 1, 3, 3});
        }
        QCOMPARE(image.pixelColor(1, 1), QColor(0, 0, 255));
        QCOMPARE(image.pixelColor(3, 3), QColor(255, 255, 255));
    }
};

QTEST_MAIN(TestCanvas)
#include "test_canvas.moc"
