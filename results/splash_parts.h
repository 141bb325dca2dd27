#pragma once
// Pieces of the splash evaluation shared by its files.

#include <cstdint>
#include <unordered_map>

namespace kv {

class SideMap;

// The first and second element inward from boundary edge `edge` (MESH_BOUNDARY): E1 holds, the other
// way round, the side of the edge's element that shares no node with the edge; E2 holds the side of E1
// opposite to that one, again reversed. 0 when not found.
void inward_elements(const SideMap& sides, int edge, int& e1, int& e2);

// For the boundary edges of the mesh: the first node of the first edge, in order, whose node is in
// contact (contact kind above 0) with the segment from node a to node b (NODE_CONTACT_PARTNERS a, b).
class TouchMap {
  public:
    TouchMap();
    int node(int a, int b) const; // 0 none

  private:
    static uint64_t key(int a, int b) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    }
    std::unordered_map<uint64_t, int> map_;
};

// The object at whose material's solidus a node of object o melts: a coating's host (the coating itself
// without one); for an interface the host of its first coated side, else its first workpiece side, else
// its first side; 0 for no object.
int melting_object(int o);

// The contact extent of the electrodes on the stack (the first result of the weld geometry), mm.
double contact_extent();

// The job's peak temperatures for the evaluation: read from the job's .tpk only when the file (or its
// modification time) differs from the last read, a damaged file reported once. True when
// PEAK_TEMPERATURES hold peak temperatures (always when `read_peak_file_now` is false: the caller
// filled them).
bool splash_peaks(bool read_peak_file_now);

} // namespace kv
