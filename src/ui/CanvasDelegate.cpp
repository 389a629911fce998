/*
 * Adapts Qt item painting to the platform canvas. For each row, paint wraps the painter in a
 * TCanvas and calls the stored drawing function with the row's rectangle and number. sizeHint
 * gives every row the fixed height. For combo boxes, the same function is drawn into bitmaps that
 * become item icons.
 */
#include "ui/CanvasDelegate.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "platform/Barrier.h"

namespace ui {

TCanvasDelegate::TCanvasDelegate(int rowHeight, TDrawRowFn draw, QObject* parent)
    : QStyledItemDelegate(parent), rowHeight_(rowHeight), draw_(std::move(draw))
{
}

void TCanvasDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    platform::RunGuarded([&] {
        // The painter is saved and restored so that what the drawing function changes does not
        // carry over to other rows; the canvas lives in its own block and is destroyed before the
        // restore.
        painter->save();
        {
            platform::TCanvas canvas(*painter);
            const QRect r = option.rect;
            // QRect's right and bottom are inclusive, so +1 makes them exclusive: a row at top 20
            // and 18 high has bottom() 37 and becomes bottom 38.
            draw_(canvas, platform::TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, index.row());
        }
        painter->restore();
    });
}

QSize TCanvasDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The base class keeps the width; the height is always rowHeight_.
    size.setHeight(rowHeight_);
    return size;
}

QIcon CanvasIcon(int width, int height, const TDrawRowFn& draw, int row)
{
    platform::TBitmap bitmap(width, height);
    draw(bitmap.Canvas(), platform::TRect{0, 0, width, height}, row);
    return QIcon(QPixmap::fromImage(bitmap.Image()));
}

void SetComboIcons(QComboBox* combo, int width, int height, const TDrawRowFn& draw)
{
    combo->setIconSize(QSize(width, height));
    // Icons are made for the lines present now; lines added later get none.
    for (int i = 0; i < combo->count(); ++i) combo->setItemIcon(i, CanvasIcon(width, height, draw, i));
}

}  // namespace ui
