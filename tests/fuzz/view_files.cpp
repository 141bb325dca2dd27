// The node-field view of the result targets.
#include "tests/fuzz/view_files.h"

#include "model/program_state.h"
#include "results/deformed_geometry.h"
#include "results/node_fields.h"
#include "results/result_files.h"

#include <string>
#include <vector>

namespace kv_fuzz {

namespace {

// A geometry file of the job's layout: the positions of `nodes` nodes and no tools or contacts.
std::string sound_geometry(const JobShape& s) {
    kv::DeformedGeometry g;
    g.xy.assign(static_cast<std::size_t>(2 * s.nodes), 0.5);
    g.has_positions = true;
    g.tool_word_count = 1;
    g.node_words.assign(static_cast<std::size_t>(6 * s.nodes), 0);
    g.node_reals.assign(static_cast<std::size_t>(s.nodes), 0.0);
    g.has_contacts = true;
    const std::string path = scratch_path("sound.lsg");
    if (kv::write_deformed_geometry(path, s.version, g, s.elements) != kv::IO_OK) std::abort();
    return read_bytes(path);
}

// A field file of four numbers per node (the residual layout; the node fields read the first ones).
std::string sound_field(const JobShape& s) {
    std::string text;
    for (int n = 0; n < 4 * s.nodes; ++n)
        text += "1.5\r\n";
    return text;
}

} // namespace

void load_view(Input& in, ViewPart fuzzed) {
    const JobShape s = fresh_results_state(in);
    const int loader = in.pick(10);
    FIELD_COMPONENT = in.pick(5) - 1;
    const bool binary = s.version > kv::RESULTS_V4_89;
    const std::string rest(in.rest());
    FIELD_FILE.assign(fuzzed == ViewPart::Field ? rest : sound_field(s), false);
    GEOMETRY_FILE.assign(fuzzed == ViewPart::Geometry ? rest : sound_geometry(s), binary);
    DISPLAY_MODE = 32; // a node-field view on the files the display driver opened
    if (loader == 9) {
        LOAD_RESIDUAL_FIELD();
        return;
    }
    LOAD_NODE_FIELD(static_cast<kv::NodeField>(loader));
}

} // namespace kv_fuzz
