#pragma once
// Owner-drawn rows of list boxes and combo boxes: every row of a fixed
// height is painted completely by a drawing function on the platform canvas.
#include <functional>

#include <QIcon>
#include <QStyledItemDelegate>

#include "platform/Canvas.h"

class QComboBox;

namespace ui {

// Paints row `row` into rect (the row's rectangle in the painter's coordinates).
using TDrawRowFn = std::function<void(platform::TCanvas& canvas, const platform::TRect& rect, int row)>;

class TCanvasDelegate : public QStyledItemDelegate {
public:
    TCanvasDelegate(int rowHeight, TDrawRowFn draw, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int rowHeight_;
    TDrawRowFn draw_;
};

// A width x height picture of what draw paints for row, for the closed face
// of a combo box.
QIcon CanvasIcon(int width, int height, const TDrawRowFn& draw, int row);

// Gives every line of combo the icon of its drawing (width x height), so
// the closed box shows the chosen line as the open list does.
void SetComboIcons(QComboBox* combo, int width, int height, const TDrawRowFn& draw);

}  // namespace ui
