#pragma once
// A grid of the node positions for FIND_OR_ADD_NODE while a fill paves: the paving adds a node for
// almost every element and looks each one up first, so a scan of the whole node table made the paving
// quadratic in the node count. The grid is open only while nodes are appended and none moves (a fill
// of the regions); everywhere else the lookup scans the table.
namespace kv::mesher {

// Within its lifetime FIND_OR_ADD_NODE looks up through the grid. Nodes may only be appended to
// MESHER_NODES meanwhile; a table that shrank is indexed again from its first node.
class NodeGridScope {
  public:
    NodeGridScope();
    ~NodeGridScope();
    NodeGridScope(const NodeGridScope&) = delete;
    NodeGridScope& operator=(const NodeGridScope&) = delete;
};

// The first node within 1e-5 of (x, y) in both coordinates, as a scan from node 1 finds it: 0 when
// there is none, -1 when no grid is open or the position lies outside what the grid holds.
int find_node_in_grid(double x, double y);

} // namespace kv::mesher
