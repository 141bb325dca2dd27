#pragma once
// Edits of the old layouts beyond those of the layout kit: an item taken out of a record or put in
// its place, and the nodes without a key that stand next to a record (the derivations and loops the
// current layout places there). Each returns false when the layout has no such record or node.
#include "model/datafile_layout.h"

#include <cstddef>

namespace kv {

// Item k (0-based) of record `number` is taken out; the items after it move up.
bool erase_item(Layout& layout, int number, std::size_t k);
// Item k (0-based) of record `number` becomes `item`.
bool replace_item(Layout& layout, int number, std::size_t k, Item item);
// The node `offset` places after (offset > 0) or before (offset < 0) record `number`, in the list
// that holds the record; nullptr when there is none.
Node* beside_record(Layout& layout, int number, int offset);
bool remove_beside_record(Layout& layout, int number, int offset);
// A real that the reader stores and the writer takes from `value`, the model keeping its own.
Item written_as_computed(Item item, RealValue value);
Item written_as_computed(Item item, IntValue value);

} // namespace kv
