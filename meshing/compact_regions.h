#pragma once
// Upkeep of the region stamps of MESHER_ELEMENTS after elements were removed by the clean-up.
namespace kv::mesher {

// The region stamps of the table's entries form a list that ends at the first stamp 0 (or at the table's
// end). When the list has exactly element_count positive stamps (the live elements after a compaction,
// while the table still holds the entries of the removed ones), every stamp -1 is taken out of the list,
// the later stamps closing up in their order and the freed places becoming 0; otherwise, or when the
// first stamp is 0, nothing changes.
void COMPACT_ELEMENT_REGIONS(int element_count);

} // namespace kv::mesher
