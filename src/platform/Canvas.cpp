/*
 * Implements a drawing canvas over a QPainter. Colours are 0x00BBGGRR values, and system colours
 * are mapped to palette roles. A canvas draws either on a painter it is given or on the image of a
 * TBitmap, whose painter is opened on first use and ended before the image is read or replaced.
 * Each drawing call first prepares the painter (clip, brush origin, no antialiasing) and then
 * fills or strokes using the canvas's brush, pen and font state. Hatched brushes are drawn as
 * lines rather than as a textured fill.
 */
#include "platform/Canvas.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QLine>
#include <QPolygon>
#include <QString>

#include <algorithm>
#include <vector>

#include "platform/Cp932.h"

namespace platform {

// Font compares fontName against these two names to pick a fixed family. Any other name is passed
// to the font system converted from CP932.
const char* const kFontProportionalGothic = "ＭＳ Ｐゴシック";
const char* const kFontFixedGothic = "ＭＳ ゴシック";

namespace {

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = kColorNone;
constexpr TColor clSystemColor = kSystemColorBase;

struct TSystemColor {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    TColor fallback;   // 0x00BBGGRR, used when there is no application palette
};

// System colour n (0x80000000 + n) and the palette role standing in for it.
const TSystemColor kSystemColors[] = {
    {QPalette::Active, QPalette::Button, 0xC8C8C8},           // clScrollBar
    {QPalette::Active, QPalette::Dark, 0xA56E3A},             // clBackground
    {QPalette::Active, QPalette::Highlight, 0x6A240A},        // clActiveCaption
    {QPalette::Active, QPalette::Mid, 0x808080},              // clInactiveCaption
    {QPalette::Active, QPalette::Window, 0xC8D0D4},           // clMenu
    {QPalette::Active, QPalette::Base, 0xFFFFFF},             // clWindow
    {QPalette::Active, QPalette::Shadow, 0x000000},           // clWindowFrame
    {QPalette::Active, QPalette::WindowText, 0x000000},       // clMenuText
    {QPalette::Active, QPalette::Text, 0x000000},             // clWindowText
    {QPalette::Active, QPalette::HighlightedText, 0xFFFFFF},  // clCaptionText
    {QPalette::Active, QPalette::Button, 0xC8D0D4},           // clActiveBorder
    {QPalette::Active, QPalette::Button, 0xC8D0D4},           // clInactiveBorder
    {QPalette::Active, QPalette::Dark, 0x808080},             // clAppWorkSpace
    {QPalette::Active, QPalette::Highlight, 0x6A240A},        // clHighlight
    {QPalette::Active, QPalette::HighlightedText, 0xFFFFFF},  // clHighlightText
    {QPalette::Active, QPalette::Button, 0xC8D0D4},           // clBtnFace
    {QPalette::Active, QPalette::Dark, 0x808080},             // clBtnShadow
    {QPalette::Disabled, QPalette::Text, 0x808080},           // clGrayText
    {QPalette::Active, QPalette::ButtonText, 0x000000},       // clBtnText
    {QPalette::Disabled, QPalette::WindowText, 0xC8D0D4},     // clInactiveCaptionText
    {QPalette::Active, QPalette::Light, 0xFFFFFF},            // clBtnHighlight
    {QPalette::Active, QPalette::Shadow, 0x404040},           // cl3DDkShadow
    {QPalette::Active, QPalette::Midlight, 0xC8D0D4},         // cl3DLight
    {QPalette::Active, QPalette::ToolTipText, 0x000000},      // clInfoText
    {QPalette::Active, QPalette::ToolTipBase, 0xE1FFFF},      // clInfoBk
};

// Red goes to the low byte and blue to the third. Red 0x11, green 0x22 and blue 0x33 give
// 0x332211.
TColor FromQColor(const QColor& c) {
    return static_cast<TColor>(c.red()) | (static_cast<TColor>(c.green()) << 8) |
           (static_cast<TColor>(c.blue()) << 16);
}

QColor ToQColor(TColor rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The 8x8 hatch patterns, one byte a row, most significant bit leftmost;
// a set bit is drawn in the brush colour, the rest is left as it is.
const unsigned char kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// Canvas strings are CP932 bytes, so all text goes through UTF-16 before it reaches the painter.
QString ToQt(const std::string& sjis) {
    return QString::fromStdU16String(Utf16FromCp932(sjis));
}

}  // namespace

// clNone passes through unchanged. A system colour takes its table index from the low 24 bits: an
// index past the table gives black, and without an application object the fallback is used. Any
// other value loses its top byte. For example, 0x80000005 reads the Base role.
TColor ColorToRGB(TColor color) {
    if (color == clNone) return clNone;
    if (color & clSystemColor) {
        const unsigned n = color & 0xFFFFFFu;
        if (n >= sizeof(kSystemColors) / sizeof(kSystemColors[0])) return clBlack;
        const TSystemColor& sc = kSystemColors[n];
        if (!qGuiApp) return sc.fallback;
        return FromQColor(QGuiApplication::palette().color(sc.group, sc.role));
    }
    return color & 0xFFFFFFu;
}

// Disjoint rectangles give an empty result, not a negative one. {0,0,10,10} with {20,0,30,10}
// gives {20,0,20,10}.
TRect TRect::Intersect(const TRect& o) const {
    TRect r{std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right),
            std::min(Bottom, o.Bottom)};
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

// 0 to 7 are cast straight to the enum, so this relies on its declaration order. Any other number
// becomes Solid.
TBrushStyle BrushStyleFromNumber(int n) {
    if (n < 0 || n > 7) return TBrushStyle::Solid;
    return static_cast<TBrushStyle>(n);
}

// ---------------------------------------------------------------------------

struct TBitmap::Impl {
    QImage image;
    std::unique_ptr<QPainter> painter;

    // The painter is opened lazily on the image, and End must run before the image is read,
    // resized or destroyed.
    QPainter& Begin() {
        if (!painter) painter = std::make_unique<QPainter>(&image);
        return *painter;
    }
    void End() {
        if (painter) {
            painter->end();
            painter.reset();
        }
    }
};

struct TCanvas::Impl {
    // At most one of external and bitmap is set. The default constructor sets neither, and then
    // Painter returns null and every drawing call does nothing.
    QPainter* external = nullptr;
    TBitmap::Impl* bitmap = nullptr;

    TColor brushColor = clWhite;
    TBrushStyle brushStyle = TBrushStyle::Solid;
    TColor penColor = clBlack;
    int penWidth = 1;
    TPenStyle penStyle = TPenStyle::Solid;
    std::string fontName = kFontProportionalGothic;
    int fontPixelSize = 12;
    bool fontBold = false;
    TColor fontColor = clBlack;
    std::optional<TRect> clip;

    // The font and its metrics, regular [0] and bold [1], made when first
    // used; switching between the two keeps both.
    std::optional<QFont> font[2];
    std::optional<QFontMetrics> metrics[2];

    // The painter, made ready for one drawing operation.
    QPainter* Painter() {
        // The hints, brush origin and clip are set again on every call, so nothing left on the
        // painter by an earlier operation or by another user of an external painter carries over.
        // A null result makes the caller skip drawing.
        QPainter* p = external ? external : (bitmap ? &bitmap->Begin() : nullptr);
        if (!p || !p->isActive()) return nullptr;
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setBrushOrigin(0, 0);
        if (clip) {
            p->setClipRect(QRect(clip->Left, clip->Top, std::max(0, clip->Width()),
                                 std::max(0, clip->Height())));
        } else {
            p->setClipping(false);
        }
        return p;
    }

    // Each boldness has its own cached slot. The pixel size is at least 1 even when fontPixelSize
    // is 0 or negative.
    const QFont& Font() {
        std::optional<QFont>& font = this->font[fontBold ? 1 : 0];
        if (!font) {
            QString family;
            if (fontName.empty() || fontName == kFontProportionalGothic) {
                family = QStringLiteral("IPAPGothic");
            } else if (fontName == kFontFixedGothic) {
                family = QStringLiteral("IPAGothic");
            } else {
                family = ToQt(fontName);
            }
            QFont f(family);
            f.setPixelSize(std::max(1, fontPixelSize));
            f.setBold(fontBold);
            font = f;
        }
        return *font;
    }
    const QFontMetrics& Metrics() {
        std::optional<QFontMetrics>& metrics = this->metrics[fontBold ? 1 : 0];
        if (!metrics) metrics.emplace(Font());
        return *metrics;
    }
    // A name or size change invalidates both slots. A boldness change needs no reset because it
    // only switches slots.
    void FontChanged() {
        for (int i = 0; i < 2; ++i) {
            font[i].reset();
            metrics[i].reset();
        }
    }

    // The brush's colour, or nothing when the brush paints nothing.
    std::optional<QColor> BrushColor() const {
        // Only Clear hides the brush. Any other style, hatches included, yields the brush colour.
        if (brushStyle == TBrushStyle::Clear) return std::nullopt;
        const TColor rgb = ColorToRGB(brushColor);
        if (rgb == clNone) return std::nullopt;
        return ToQColor(rgb);
    }

    // The brush to fill with, a hatch as its tile, or nothing when the
    // brush paints nothing.
    std::optional<QBrush> Brush() const {
        const std::optional<QColor> color = BrushColor();
        if (!color) return std::nullopt;
        if (brushStyle == TBrushStyle::Solid) return QBrush(*color);
        // The tile row is the style's distance from Horizontal, so this requires the six hatch
        // styles to be declared in kHatch's row order.
        const int hatch = static_cast<int>(brushStyle) - static_cast<int>(TBrushStyle::Horizontal);
        QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
        const QRgb px = color->rgb();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (kHatch[hatch][y] & (0x80 >> x)) tile.setPixel(x, y, px);
        return QBrush(tile);
    }

    std::optional<QColor> Pen() const {
        if (penStyle == TPenStyle::Clear) return std::nullopt;
        const TColor rgb = ColorToRGB(penColor);
        if (rgb == clNone) return std::nullopt;
        return ToQColor(rgb);
    }

    static void Fill(QPainter& p, const TRect& r, const QBrush& brush) {
        if (r.IsEmpty()) return;
        p.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), brush);
    }

    // Fills in the brush's style with its colour (BrushColor); a hatch is
    // drawn as its lines (spans and diagonals of the tile, aligned to the
    // painter's origin), which the raster engine draws many times faster
    // than the same tile as a texture.
    void FillBrush(QPainter& p, const TRect& r, const QColor& color) const {
        // Styles outside Horizontal to DiagCross fill solid, including any style that is not a
        // hatch.
        const bool hatch = brushStyle >= TBrushStyle::Horizontal && brushStyle <= TBrushStyle::DiagCross;
        if (!hatch) {
            Fill(p, r, QBrush(color));
            return;
        }
        if (r.IsEmpty()) return;
        const bool rows = brushStyle == TBrushStyle::Horizontal || brushStyle == TBrushStyle::Cross;
        const bool columns = brushStyle == TBrushStyle::Vertical || brushStyle == TBrushStyle::Cross;
        const bool forward = brushStyle == TBrushStyle::FDiagonal || brushStyle == TBrushStyle::DiagCross;
        const bool backward = brushStyle == TBrushStyle::BDiagonal || brushStyle == TBrushStyle::DiagCross;
        // Tile row 3 and tile column 4; & 7 is the remainder modulo 8 for
        // negative coordinates too.
        if (rows)
            for (int y = r.Top + ((3 - r.Top) & 7); y < r.Bottom; y += 8) p.fillRect(r.Left, y, r.Width(), 1, color);
        if (columns)
            for (int x = r.Left + ((4 - r.Left) & 7); x < r.Right; x += 8) p.fillRect(x, r.Top, 1, r.Height(), color);
        if (!forward && !backward) return;
        std::vector<QLine> lines;
        // Forward: x - y = 8k, from top-left to bottom-right.
        if (forward) {
            // Here c is x - y, ranging from the bottom-left corner to the top-right corner. The
            // first c is the smallest multiple of 8 at or above lo: for lo -3 it is 0. y0 and y1
            // clip each line to the rows where x stays inside the rectangle.
            const int lo = r.Left - (r.Bottom - 1), hi = (r.Right - 1) - r.Top;
            for (int c = lo + ((-lo) & 7); c <= hi; c += 8) {
                const int y0 = std::max(r.Top, r.Left - c), y1 = std::min(r.Bottom - 1, r.Right - 1 - c);
                if (y0 <= y1) lines.emplace_back(y0 + c, y0, y1 + c, y1);
            }
        }
        // Backward: x + y = 8k + 7, from top-right to bottom-left.
        if (backward) {
            // Here d is x + y. The first d is the smallest value at or above lo that is 7 modulo
            // 8, which matches tile row y having its bit at column 7 - y.
            const int lo = r.Left + r.Top, hi = (r.Right - 1) + (r.Bottom - 1);
            for (int d = lo + ((7 - lo) & 7); d <= hi; d += 8) {
                const int y0 = std::max(r.Top, d - (r.Right - 1)), y1 = std::min(r.Bottom - 1, d - r.Left);
                if (y0 <= y1) lines.emplace_back(d - y0, y0, d - y1, y1);
            }
        }
        // A width of 0 makes a cosmetic one-pixel pen, and square caps keep the end pixels of each
        // line.
        p.setPen(QPen(QBrush(color), 0, Qt::SolidLine, Qt::SquareCap));
        p.drawLines(lines.data(), static_cast<int>(lines.size()));
    }
};

TCanvas::TCanvas() : impl_(std::make_unique<Impl>()) {}

TCanvas::TCanvas(QPainter& painter) : impl_(std::make_unique<Impl>()) {
    impl_->external = &painter;
}

TCanvas::~TCanvas() = default;

TColor TCanvas::BrushColor() const { return impl_->brushColor; }
// Setting a colour makes a Clear brush Solid again. A hatch style is kept.
void TCanvas::SetBrushColor(TColor color) {
    impl_->brushColor = color;
    if (impl_->brushStyle == TBrushStyle::Clear) impl_->brushStyle = TBrushStyle::Solid;
}
TBrushStyle TCanvas::BrushStyle() const { return impl_->brushStyle; }
void TCanvas::SetBrushStyle(TBrushStyle style) { impl_->brushStyle = style; }

TColor TCanvas::PenColor() const { return impl_->penColor; }
void TCanvas::SetPenColor(TColor color) { impl_->penColor = color; }
int TCanvas::PenWidth() const { return impl_->penWidth; }
// Widths below 1 are raised to 1, so Rectangle's band arithmetic never sees zero.
void TCanvas::SetPenWidth(int width) { impl_->penWidth = std::max(1, width); }
TPenStyle TCanvas::PenStyle() const { return impl_->penStyle; }
void TCanvas::SetPenStyle(TPenStyle style) { impl_->penStyle = style; }

std::string TCanvas::FontName() const { return impl_->fontName; }
void TCanvas::SetFontName(const std::string& sjisName) {
    // An unchanged name keeps the cached fonts and metrics.
    if (sjisName == impl_->fontName) return;
    impl_->fontName = sjisName;
    impl_->FontChanged();
}
int TCanvas::FontPixelSize() const { return impl_->fontPixelSize; }
void TCanvas::SetFontPixelSize(int pixels) {
    if (pixels == impl_->fontPixelSize) return;
    impl_->fontPixelSize = pixels;
    impl_->FontChanged();
}
bool TCanvas::FontBold() const { return impl_->fontBold; }
// No cache reset is needed because regular and bold fonts have separate slots.
void TCanvas::SetFontBold(bool bold) {
    impl_->fontBold = bold;
}
TColor TCanvas::FontColor() const { return impl_->fontColor; }
void TCanvas::SetFontColor(TColor color) { impl_->fontColor = color; }

std::optional<TRect> TCanvas::ClipRect() const { return impl_->clip; }
void TCanvas::SetClipRect(const std::optional<TRect>& clip) { impl_->clip = clip; }

// FillRect ignores the pen and fills exactly the given rectangle in the brush's style.
void TCanvas::FillRect(const TRect& rect) {
    const auto brush = impl_->BrushColor();
    if (!brush) return;
    QPainter* p = impl_->Painter();
    if (!p) return;
    impl_->FillBrush(*p, rect, *brush);
}

// With a pen, the fill is inset by one pixel on every side and the outline is drawn as four filled
// bands. Without a pen, the fill leaves out the rectangle's last column and row.
void TCanvas::Rectangle(const TRect& rect) {
    if (rect.IsEmpty()) return;
    QPainter* p = impl_->Painter();
    if (!p) return;
    const auto brush = impl_->BrushColor();
    const auto pen = impl_->Pen();
    if (!pen) {
        if (brush) impl_->FillBrush(*p, {rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1}, *brush);
        return;
    }
    if (brush) impl_->FillBrush(*p, {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1}, *brush);
    // The outline: bands of the pen width centred on the edge pixels.
    const int w = impl_->penWidth;
    // Even widths put the extra pixel outward on the right and bottom. For width 3, lo and hi are
    // both 1, so the top band covers rows Top-1 to Top+1. For width 2, lo is 0 and hi is 1.
    const int lo = (w - 1) / 2;
    const int hi = w - 1 - lo;
    const int l = rect.Left - lo, t = rect.Top - lo;
    const int r = rect.Right + hi, b = rect.Bottom + hi;   // exclusive
    const QBrush penBrush(*pen);
    Impl::Fill(*p, {l, t, r, t + w}, penBrush);
    Impl::Fill(*p, {l, b - w, r, b}, penBrush);
    Impl::Fill(*p, {l, t + w, l + w, b - w}, penBrush);
    Impl::Fill(*p, {r - w, t + w, r, b - w}, penBrush);
}

// A pen width of 1 becomes a cosmetic pen. The odd-even rule leaves a self-overlapping area
// unfilled.
void TCanvas::Polygon(const std::vector<TPoint>& points) {
    if (points.empty()) return;
    QPainter* p = impl_->Painter();
    if (!p) return;
    QPolygon poly;
    for (const TPoint& pt : points) poly << QPoint(pt.X, pt.Y);
    const auto brush = impl_->Brush();
    const auto pen = impl_->Pen();
    if (!brush && !pen) return;
    p->setBrush(brush ? *brush : QBrush(Qt::NoBrush));
    if (pen) {
        QPen qpen(*pen);
        qpen.setWidth(impl_->penWidth == 1 ? 0 : impl_->penWidth);
        p->setPen(qpen);
    } else {
        p->setPen(Qt::NoPen);
    }
    p->drawPolygon(poly, Qt::OddEvenFill);
}

// y is the top of the text, and the baseline is drawn at y plus the ascent. Unless the brush is
// Clear, the box of the text's advance times the font height is filled with the brush colour
// first, always solid whatever the hatch.
void TCanvas::TextOut(int x, int y, const std::string& sjis) {
    QPainter* p = impl_->Painter();
    if (!p) return;
    const QString text = ToQt(sjis);
    const QFontMetrics& fm = impl_->Metrics();
    if (impl_->brushStyle != TBrushStyle::Clear) {
        const TColor back = ColorToRGB(impl_->brushColor);
        if (back != clNone) {
            Impl::Fill(*p, {x, y, x + fm.horizontalAdvance(text), y + fm.height()},
                       QBrush(ToQColor(back)));
        }
    }
    const TColor fore = ColorToRGB(impl_->fontColor);
    if (fore == clNone || text.isEmpty()) return;
    p->setFont(impl_->Font());
    p->setPen(ToQColor(fore));
    p->drawText(QPoint(x, y + fm.ascent()), text);
}

int TCanvas::TextWidth(const std::string& sjis) const {
    return impl_->Metrics().horizontalAdvance(ToQt(sjis));
}

// The height is the font's line height, the same for every text.
int TCanvas::TextHeight(const std::string&) const {
    return impl_->Metrics().height();
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
    // A bitmap drawn onto its own canvas is skipped: Image would end the painter that Painter then
    // reopens on the very image being drawn.
    if (impl_->bitmap && bitmap.impl_.get() == impl_->bitmap) return;
    const QImage& image = bitmap.Image();
    QPainter* p = impl_->Painter();
    if (!p) return;
    p->drawImage(QPoint(x, y), image);
}

// ---------------------------------------------------------------------------

TBitmap::TBitmap(int width, int height)
    : impl_(std::make_unique<Impl>()), canvas_(new TCanvas()) {
    // This link makes the canvas draw through the bitmap's lazily opened painter.
    canvas_->impl_->bitmap = impl_.get();
    SetSize(width, height);
}

TBitmap::~TBitmap() {
    // The canvas holds a raw pointer to impl_, so it goes first. Then the painter is ended before
    // the image it paints on is destroyed.
    canvas_.reset();
    impl_->End();
}

int TBitmap::Width() const { return impl_->image.width(); }
int TBitmap::Height() const { return impl_->image.height(); }

void TBitmap::SetSize(int width, int height) {
    // The painter refers to the old image, so it is ended before the image is replaced. Negative
    // sizes clamp to 0, and the new image starts white.
    impl_->End();
    impl_->image = QImage(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
    impl_->image.fill(Qt::white);
}

TCanvas& TBitmap::Canvas() { return *canvas_; }

// Ending the painter makes earlier drawing visible in the image. Coordinates outside the image
// give clNone.
TColor TBitmap::Pixel(int x, int y) const {
    impl_->End();
    if (x < 0 || y < 0 || x >= impl_->image.width() || y >= impl_->image.height()) return clNone;
    return FromQColor(QColor(impl_->image.pixel(x, y)));
}

// Though const, this ends any open painter, so the next drawing call on the bitmap's canvas opens
// a new one.
const QImage& TBitmap::Image() const {
    impl_->End();
    return impl_->image;
}

}  // namespace platform
