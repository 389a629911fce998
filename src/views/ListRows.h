#pragma once
// Keeping a list's rows in step with a model batch.
#include <unordered_set>

#include "views/ListViewV.h"

// Removes every row whose Data is an item of batch, scanning the rows from
// the last to the first.
template <class TBatch>
void DeleteRowsOf(TListViewV& view, const TBatch& batch)
{
    if (batch.Count() == 0) return;
    std::unordered_set<const void*> gone;
    for (int i = 0; i < batch.Count(); ++i) gone.insert(batch.GetItem(i));
    for (int i = view.Items.Count() - 1; i >= 0; --i)
        if (gone.count(view.Items.GetItem(i)->Data)) view.Items.Delete(i);
}

// Appends one row per item of batch, in batch order, with Data = the item.
template <class TBatch>
void AppendRowsOf(TListViewV& view, const TBatch& batch)
{
    for (int i = 0; i < batch.Count(); ++i) view.Items.Add()->Data = batch.GetItem(i);
}
