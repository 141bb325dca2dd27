#pragma once
// The elements of every directed element side (node k to node k + 1 of an element, node 4 followed by
// node 1), sorted once for look-up: the element that holds a side, or holds it the other way round,
// without a scan of all elements for every side. Built from the mesh areas at construction.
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
    struct Side {
        uint64_t key;
        int element;
        bool operator<(const Side& o) const { return key != o.key ? key < o.key : element < o.element; }
    };
    static uint64_t key(int a, int b) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    }
    std::vector<Side> sides_;
    std::vector<uint64_t> boundary_;
};

} // namespace kv
