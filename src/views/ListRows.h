#pragma once
// The rows of the list panels: each row owns, in its Data, a copy of the
// model item it shows and what finds that item again through the model.
#include <memory>
#include <utility>

#include "views/ListViewV.h"

// The row's data as the panel's own kind; nullptr for a row outside the
// list.
template <class TRow>
TRow* RowOf(const TListViewV& view, int row)
{
    if (row < 0 || row >= view.Items.Count()) return nullptr;
    return static_cast<TRow*>(view.Items.GetItem(row)->Data.get());
}

// Appends a row holding data; gives the data.
template <class TRow>
TRow* AppendRow(TListViewV& view, std::unique_ptr<TRow> data)
{
    TRow* kept = data.get();
    view.Items.Add()->Data = std::move(data);
    return kept;
}
