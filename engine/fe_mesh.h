#pragma once
// The plain arrays the electro-thermal core works on: nodes, bilinear quadrilaterals with their object,
// and the geometry kind. SI units inside the engine; indices are 0-based (the engine's own working
// storage, filled from the system's 1-based mesh areas by the run).
#include <array>
#include <vector>

namespace kv {

// A contact that ties node `node` to the point of the edge from node `a` to node `b` at the fraction
// `s` from a (a = b for a node-to-node tie). `area` is the surface the node stands for (m^2: its share
// of the boundary edges around it, 2 pi r ds when axisymmetric, times the width in plane problems).
struct MeshLink {
    int node = 0;
    int a = 0;
    int b = 0;
    double s = 0.0;
    double area = 0.0;
};

struct FeMesh {
    std::vector<double> x;                   // node x, m; the radius when axisymmetric
    std::vector<double> y;                   // node y, m
    std::vector<std::array<int, 4>> corners; // element corners, 0-based nodes, in the order they run round
    std::vector<int> object;                 // element object, 0-based into the property table
    std::vector<double> width;               // out-of-plane width of each element, m (plane problems)
    bool axisymmetric = false;               // volumes 2*pi*r*dA instead of width*dA
    std::vector<MeshLink> links;             // contacts that may tie nodes of different objects

    int node_count() const { return static_cast<int>(x.size()); }
    int element_count() const { return static_cast<int>(corners.size()); }
};

// The nodes of link k and their weights in the gap value phi_node - (1 - s) phi_a - s phi_b.
void link_weights(const MeshLink& link, int (&nodes)[3], double (&w)[3]);

// A structured mesh of nx by ny elements over [x0, x0 + lx] x [y0, y0 + ly] (m), object 0, width
// `width` (m). Nodes run row by row from (x0, y0). Used by the analytic checks and small tasks.
FeMesh structured_mesh(double x0, double y0, double lx, double ly, int nx, int ny, double width = 1.0,
                       bool axisymmetric = false);

// Nodes of `mesh` whose y (or x when `along_x` is false) lies within `tol` (m) of `value`.
std::vector<int> nodes_at(const FeMesh& mesh, bool along_y, double value, double tol = 1e-12);

} // namespace kv
