#pragma once
// The elements of every directed element side (node k to node k + 1 of an element, node 4 followed by
// node 1) for look-up: the element that holds a side, or holds it the other way round, without a scan
// of all elements for every side. The elements at each node are listed in ascending number, so a side
// is found among the few elements of its first node. Built from the mesh areas at construction.
#include <cstdint>
#include <vector>

namespace kv {

class SideMap {
  public:
    explicit SideMap(int elements);

    // The lowest-numbered element other than `skip1` and `skip2` that holds the directed side a -> b;
    // 0 when there is none.
    int first_other(int a, int b, int skip1, int skip2 = 0) const;

    // True when the side a -> b of element e lies on an object boundary: another element holds it the
    // other way round and belongs to another object, or no other element holds it and the mesh boundary
    // lists it.
    bool on_object_boundary(int e, int a, int b) const;

  private:
    static uint64_t key(int a, int b) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    }
    int nodes_ = 0;
    std::vector<int> first_;   // (node 0 .. nodes + 1): start of each node's list in at_node_
    std::vector<int> at_node_; // the elements at each node, ascending
    std::vector<uint64_t> boundary_;
};

} // namespace kv
