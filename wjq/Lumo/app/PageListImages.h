#pragma once
// The pictures of the page lists, one 16 x 15 cell per item look: 0-5 pages and 6-11 batches by
// state (queued, held, printed, printing, error, printed without reprint information: the order of
// the cells, not of the states), 12-17 the batches again as the current batch.

#include <QIcon>
#include <cstdint>

namespace PageListImages
{
constexpr int kCount = 18;

// The cell of a page in state (ItemState); 0 for an unknown state.
int PageImage(std::int32_t state);
// The cell of a batch in state; 6 added when it is the current batch.
int BatchImage(std::int32_t state, bool current);
// The picture of a cell (0 .. kCount - 1).
QIcon Icon(int index);
} // namespace PageListImages
