#pragma once
// A small drawing surface with the semantics the views were written for:
// pixel rectangles whose right and bottom edges are exclusive, a pen that
// outlines and a brush that fills (solid, clear or one of six hatches with
// transparent gaps), text placed by its top-left corner, Shift_JIS text,
// and colours as 32-bit numbers.
//
// Colours: 0x00BBGGRR is an RGB colour; 0x02BBGGRR (nearest palette colour)
// is taken as its RGB; 0x80000000 + n is system colour n, mapped to the
// application palette; clNone paints nothing.
//
// A canvas draws into an off-screen TBitmap (TBitmap::Canvas) or through a
// painter that a widget's paint handler has begun (TCanvas(QPainter&)).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QImage;

namespace platform {

using TColor = std::uint32_t;

// The colour numbers the canvas understands (the named values live with the
// settings code, support/Color.h, which uses the same numbers).
constexpr TColor kColorNone = 0x1FFFFFFF;        // clNone
constexpr TColor kSystemColorBase = 0x80000000u; // system colour n is this + n

// The colour as 0x00BBGGRR after resolving system colours (kColorNone stays kColorNone).
TColor ColorToRGB(TColor color);

struct TPoint {
    int X = 0, Y = 0;
};

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    TRect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    TRect Intersect(const TRect& other) const;
    bool operator==(const TRect& o) const {
        return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
    }
};

// In this order so that a stored pattern number 0..7 converts directly.
enum class TBrushStyle : std::uint8_t {
    Solid = 0, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross
};
// A number outside 0..7 gives Solid.
TBrushStyle BrushStyleFromNumber(int n);

enum class TPenStyle : std::uint8_t { Solid = 0, Clear };

// The state bits an owner-drawn list row is painted with.
using TOwnerDrawState = unsigned;
constexpr TOwnerDrawState odSelected = 0x0001;
constexpr TOwnerDrawState odGrayed = 0x0002;
constexpr TOwnerDrawState odDisabled = 0x0004;
constexpr TOwnerDrawState odChecked = 0x0008;
constexpr TOwnerDrawState odFocused = 0x0010;

// The two Japanese gothic faces: "ＭＳ Ｐゴシック" (proportional, the default)
// and "ＭＳ ゴシック" (fixed pitch), in Shift_JIS.
extern const char* const kFontProportionalGothic;
extern const char* const kFontFixedGothic;

class TBitmap;

class TCanvas {
public:
    // Draws through a painter the caller has begun and keeps active while
    // this canvas is used (a widget's paint handler).
    explicit TCanvas(QPainter& painter);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // Brush. Setting a colour while the style is Clear makes the style Solid.
    TColor BrushColor() const;
    void SetBrushColor(TColor color);
    TBrushStyle BrushStyle() const;
    void SetBrushStyle(TBrushStyle style);

    // Pen (outlines of Rectangle and Polygon).
    TColor PenColor() const;
    void SetPenColor(TColor color);
    int PenWidth() const;
    void SetPenWidth(int width);   // below 1 counts as 1
    TPenStyle PenStyle() const;
    void SetPenStyle(TPenStyle style);

    // Font. The name is a Shift_JIS face name; the two gothic names above map
    // to the installed gothic faces, other names are used as they are.
    std::string FontName() const;
    void SetFontName(const std::string& sjisName);
    int FontPixelSize() const;     // the em height in pixels (12 by default)
    void SetFontPixelSize(int pixels);
    bool FontBold() const;
    void SetFontBold(bool bold);
    TColor FontColor() const;
    void SetFontColor(TColor color);

    // Clipping: drawing outside the clip rectangle is dropped.
    std::optional<TRect> ClipRect() const;
    void SetClipRect(const std::optional<TRect>& clip);

    // Fills [Left, Right) x [Top, Bottom) with the brush; the pen is not used.
    void FillRect(const TRect& rect);
    // Outlines with the pen along the inside of [Left, Right) x [Top, Bottom)
    // and fills the interior with the brush. With a clear pen the brush fills
    // [Left, Right - 1) x [Top, Bottom - 1).
    void Rectangle(const TRect& rect);
    void Rectangle(int left, int top, int right, int bottom) { Rectangle(TRect{left, top, right, bottom}); }
    // A closed polygon filled with the brush and outlined with the pen.
    void Polygon(const std::vector<TPoint>& points);
    // Text (Shift_JIS) with its top-left corner at (x, y) in the font colour.
    // Under any brush but Clear the text cell is first filled with the brush
    // colour; under a Clear brush the background stays.
    void TextOut(int x, int y, const std::string& sjis);
    int TextWidth(const std::string& sjis) const;
    int TextHeight(const std::string& sjis) const;
    // Copies the whole bitmap with its top-left corner at (x, y).
    void Draw(int x, int y, const TBitmap& bitmap);

    struct Impl;
private:
    friend class TBitmap;
    TCanvas();
    std::unique_ptr<Impl> impl_;
};

// An off-screen image with its own canvas. A new bitmap is white.
class TBitmap {
public:
    TBitmap(int width = 0, int height = 0);
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const;
    int Height() const;
    // Resizes; the content becomes white.
    void SetSize(int width, int height);

    TCanvas& Canvas();
    // The colour at (x, y) as 0x00BBGGRR; kColorNone outside the bitmap.
    TColor Pixel(int x, int y) const;
    // The image for the widget edge (finishes pending drawing first).
    const QImage& Image() const;

    struct Impl;
private:
    friend class TCanvas;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<TCanvas> canvas_;
};

}  // namespace platform
