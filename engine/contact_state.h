#pragma once
// The contact between the objects of a run while the deformation solver is not stepped. Objects that
// share element edges are bonded (an interface layer and the sheet it lies on). Everything else meets
// only through contact: a boundary node of one object lying on a boundary edge of another is tied to
// that edge (a mesh link, fe_mesh.h) once the contact is closed, and an open gap carries neither
// current nor heat. A node that two objects share without a common edge (an electrode touching its
// interface at the axis) is split beforehand, so the objects meet there through a tie as well.
//
// The closed contacts at the start are those of the deformation solver's initial contact table (code 2:
// the node lies on a boundary edge of another object); a node that merely touches another object is
// not in contact unless the table says so. Until the deformation solver is stepped, the squeeze is
// taken to have pressed each electrode face onto the stack: its contact is closed over the face (the
// flat or slightly crowned end of the electrode), the contact radius of the electro-thermal models
// without a mechanical solution (H. S. Wei and C. Y. Ho, Axisymmetric nugget growth during resistance
// spot welding, J. Heat Transfer 112 (1990); the contact resistivities of data/materials are derived
// for the same face contact), and the work pieces are pressed together over the band that the faces
// cover (a gap left between two sheets closes there). An electrode whose face is not known (a block model)
// spreads its contact under the force over the facing surface in the order of the initial gaps until the
// pressed area carries the force at the mean indentation pressure of a fully plastic contact, Tabor's 3
// sigma_s of the softer side at the mean temperature of the contact (D. Tabor, The Hardness of Metals, 1951:
// H ~ 2.8 .. 3 Y); on a known face the same rule lets a contact grow beyond it once the face no longer
// carries the force. A plastic indentation does not spring back: a contact once closed stays closed.
#include "engine/fe_mesh.h"
#include "engine/material_properties.h"

#include <array>
#include <vector>

namespace kv {

// Conductance per unit area of a closed tie: a perfect contact next to the interface layers, which
// carry the contact resistance (the stiffest layer, 0.01 mm at the bulk resistivity of copper, has
// about 5e12 S/m^2 and 4e7 W/(m^2 K); the ties are 200 and 25 times stiffer and keep the system well
// conditioned).
inline constexpr double TIE_ELECTRIC_CONDUCTANCE = 1e15; // S/m^2
inline constexpr double TIE_THERMAL_CONDUCTANCE = 1e9;   // W/(m^2 K)
// Tabor's constraint factor of a fully plastic indentation: mean pressure over flow stress.
inline constexpr double INDENTATION_CONSTRAINT = 3.0;
// Facing surfaces farther apart than this never make contact without the deformation solver, m.
inline constexpr double CONTACT_SEARCH_GAP = 0.5e-3;

// The contact of two objects: their links in the order of the initial gap.
struct ContactPair {
    int object_a = -1; // object indices (FeMesh::object)
    int object_b = -1;
    bool electrode = false;                  // one side is an electrode: its face spreads under the force
    std::vector<int> links;                  // mesh links, ascending gap
    int grown = 0;                           // links[0 .. grown) closed by the force
    double width = 0.0;                      // mean out-of-plane width of the elements of object_a, m
    double shared_lo = 1.0, shared_hi = 0.0; // x range of the nodes both objects share, m (lo > hi: none)
};

struct ContactState {
    std::vector<double> gap;    // initial gap of each mesh link, m
    std::vector<int> link_pair; // pair of each mesh link
    std::vector<char> closed;   // per mesh link
    std::vector<ContactPair> pairs;
    // Interface layers: object index -> its two side objects (-1 none, and for other objects).
    std::vector<std::array<int, 2>> layer_sides;
    std::vector<double> layer_area;  // the pressed area of each layer now, m^2 (0 for other objects)
    std::vector<double> layer_reach; // the outer x of that area, m (-inf when it presses nowhere)
    std::vector<double> layer_start; // the inner x of that area, m (inf when it presses nowhere)
    std::vector<double> layer_width; // mean out-of-plane width of each object's elements, m
    // The elastic give beyond the pressed rim (elastic_give): per mesh link, the share of its
    // conductance with which an open link conducts (0 none; empty: none anywhere), and per object the
    // points (x, q) of its layer's give beyond its reach, ascending in x: every open link beyond it with
    // its gap over the give q (the share (1 - q)^2 where q < 1).
    std::vector<double> give;
    std::vector<std::vector<std::array<double, 2>>> layer_give;
};

// The normal surface displacement of two elastic bodies pressed together by `force` (N) over a
// circle of radius `a` (m) with the pressure of a Hertz contact, at radius r (m): the sum of both
// surfaces' displacements, of the contact modulus `modulus` (E* = 1 / ((1 - nu_1^2) / E_1 + (1 - nu_2^2)
// / E_2), Pa). Inside the circle pi p0 (2 a^2 - r^2) / (4 a E*), outside p0 / (2 a E*) ((2 a^2 - r^2)
// asin(a / r) + a sqrt(r^2 - a^2)), p0 = 3 force / (2 pi a^2) (K. L. Johnson, Contact Mechanics, 1985,
// eq. 3.41); far from it the point load's force / (pi E* r).
double hertz_surface_displacement(double r, double a, double force, double modulus);

// With the deformation solver stepped in an axisymmetric mesh, the elastic give of each electrode's
// contact: a rigid-viscoplastic solver presses the faces into the sheet by plastic flow alone, while
// the copper face and the sheet also give elastically under the force. Every open link of an
// electrode's contact with its layer that lies beyond the layer's pressed rim (its reach) conducts
// where its gap (the node's distance from the line of its edge) is narrower than what the give
// closes there: hertz_surface_displacement at the link's radius for the force over the pressed
// radius, of the two sides' moduli at the mean temperature of the pressed contact; its share of the
// tie's conductance (1 - gap / give)^2 falls smoothly to zero as the gap reaches the give, and a
// wider gap never conducts. Fills state.give and state.layer_give; true when a share changed.
// Nothing gives in a plane mesh, or where a side has no modulus.
// Whether the runs of this process take the give (on unless a benchmark turns it off to show what it
// does).
void set_elastic_give(bool on);
bool elastic_give(const FeMesh& mesh, const PropertyTable& props, const std::vector<int>& object_kind,
                  const std::vector<double>& t, double force, ContactState& state);

// Finds the links of every pair of objects whose boundaries face each other within CONTACT_SEARCH_GAP
// and puts them into mesh.links; `object_kind` per object index, `table_code` the second contact code
// of each node of the contact table (shorter than the node count: the nodes beyond have none).
// Closes the links of the table's contact nodes and, for an electrode with a face
// (`faces`: per object the x range of its face, m; lo > hi none), of the nodes over its face, and
// between other objects those over the band all known faces cover.
void find_contacts(FeMesh& mesh, const std::vector<int>& object_kind, const std::vector<int>& table_code,
                   const std::vector<std::array<int, 2>>& layer_sides,
                   const std::vector<std::array<double, 2>>& faces, ContactState& state);

// Spreads the electrode contacts for the force (N) at the node temperatures t (°C) and renews the
// pressed areas of the layers. True when a link closed.
bool grow_contacts(const FeMesh& mesh, const PropertyTable& props, const std::vector<double>& t, double force,
                   ContactState& state);

// The tie conductances of the closed links, and of the open ones by their share of the elastic give:
// electric S, thermal W/K.
std::vector<double> tie_conductances(const FeMesh& mesh, const ContactState& state, double per_area);

// Per node of the mesh: 1 where a closed contact holds it (the tied node and the edge ends its tie
// weighs), 0 elsewhere.
std::vector<char> closed_contact_nodes(const FeMesh& mesh, const ContactState& state);

// The pressed areas of the layers from the closed links.
void update_layer_areas(const FeMesh& mesh, ContactState& state);

// With the deformation solver stepped, the pressed contacts of the layers as the state presses them
// about the axis: the solver codes no node on the axis as in contact, so a contact pressed around the
// axis would start at the first node off it and leave the layer's element on the axis conducting next
// to nothing. In an axisymmetric mesh, a layer whose pressed contact starts within its element on the
// axis presses from the axis where the state presses that element (`pressure` per element, Pa, > 0).
void extend_layers_to_axis(const FeMesh& mesh, const std::vector<int>& object_kind,
                           const std::vector<double>& pressure, ContactState& state);

// The gap of a mesh link: the distance of its node from the line of its edge, m (NaN for an edge of no
// length).
double link_gap(const FeMesh& mesh, const MeshLink& l);

// With the deformation solver stepped, the rim of each layer's pressed contact between nodes: the
// solver codes whole nodes as in contact, so a contact's rim would stand at its last closed node and
// jump to the next one as that closes, each jump widening an electrode contact by a quarter of its
// area at once. Near the rim the two surfaces part as a crowned face from a flat one, their gap
// growing as (r^2 - a^2) / (2 R) for a rim at a and a curvature 1 / R of the gap; the parabola through
// the gaps of the first two open nodes beyond the rim puts the rim at its zero, between the last
// closed node and the first open one (at that node once its gap is closed). The rim then moves with
// the gaps, continuously, and reaches the next node as the solver closes it. A rim whose gap does not
// open outwards stays at its node. The layer's pressed area follows its rim.
void rims_between_nodes(const FeMesh& mesh, const std::vector<int>& object_kind, ContactState& state);

// The contact pressure that the layer law takes, per element (Pa), from the element stresses of the
// state: each layer element's pressure as the mean of itself and its neighbours along the layer with
// the weights 1/4, 1/2, 1/4 (at the ends of a layer the one neighbour stands for both). The
// rigid-viscoplastic solver holds one pressure per bilinear element, and its layer elements carry a
// checkerboard mode of it: in task 1's electrode layers neighbouring elements at 0 and 1 100 MPa,
// turning over from one increment to the next, so that their pressure factor and with it the
// contact's resistance swung by a factor of three from step to step. The weights remove that mode
// exactly and leave a pressure that varies linearly along the layer as it is. Other elements keep
// their values.
std::vector<double> smooth_layer_pressures(const FeMesh& mesh, const std::vector<int>& object_kind,
                                           const std::vector<double>& pressure);

// The share of a layer element that conducts where nothing presses it: none to speak of, but enough to
// keep the element in the system.
inline constexpr double UNPRESSED_LAYER_SHARE = 1e-6;

// Per element, the share of its surface through which it conducts across its interface layer: an
// element of a layer conducts only where the layer is pressed, by the part of its x range within the
// layer's pressed contact (by area, 2 pi r dr, when axisymmetric), at least UNPRESSED_LAYER_SHARE.
// A contact resistance is a property of the pressed surface: a layer element that reaches beyond the
// edge of its contact would otherwise spread the current over its whole length and make the contact
// half an element wider than it is. Beyond the pressed contact the elastic give adds its share
// (state.layer_give: q linear between its points, 0 at the reach, the share (1 - q)^2 where q < 1). Every
// other element, and the elements of a layer that presses nowhere, have the share 1.
std::vector<double> layer_press_shares(const FeMesh& mesh, const std::vector<int>& object_kind,
                                       const ContactState& state);

} // namespace kv
