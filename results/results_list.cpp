// The results list: layouts, writer, reader and the two loaders of the program.
#include "results/results_list.h"
#include "results/splash.h"

#include "model/program_state.h"
#include "platform/ask/ask.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "results/deformed_geometry.h"
#include "words/shell_state.h"
#include "workspace/job_files.h"

#include <algorithm>

namespace kv {

namespace {

// The outcome of one list-directed read.
int text_outcome(const TextReader& in, int rc) {
    if (rc == IO_OK) return READ_DONE;
    if (rc == IO_END || (rc == IO_BAD && in.ended_inside_read())) return READ_END;
    return READ_DAMAGED;
}

template <class T>
std::span<const T> padded(const std::vector<T>& v, std::size_t n, std::vector<T>& scratch) {
    if (v.size() >= n) return std::span<const T>(v.data(), n);
    scratch = v;
    scratch.resize(n, T{});
    return std::span<const T>(scratch);
}

void header_items(ListLayout layout, ResultsList& list, std::vector<ListItem>& items) {
    for (double& v : list.head)
        items.emplace_back(v);
    items.emplace_back(list.elements);
    items.emplace_back(list.nodes);
    items.emplace_back(list.edges);
    for (double& v : list.middle)
        items.emplace_back(v);
    if (layout == ListLayout::A) {
        for (double& v : list.interface_values)
            items.emplace_back(v);
        return;
    }
    items.emplace_back(list.interface_value);
    if (layout != ListLayout::B) items.emplace_back(list.value20);
    if (layout == ListLayout::D) {
        items.emplace_back(list.weld_number);
        for (int32_t& w : list.words)
            items.emplace_back(w);
    }
    for (double& v : list.workpiece_values)
        items.emplace_back(v);
}

bool valid_shape(const ListShape& s) {
    return s.nodes >= 0 && s.nodes <= RESULT_NODE_CAPACITY && s.elements >= 0 &&
           s.elements <= RESULT_ELEMENT_CAPACITY && s.objects >= 0 && s.objects <= OBJECT_CAPACITY &&
           s.interfaces >= 0 && s.interfaces <= INTERFACE_ID_CAPACITY && s.workpieces >= 0 &&
           s.workpieces <= SHEET_CAPACITY;
}

} // namespace

ListLayout list_layout(double version) {
    if (version < RESULTS_V8_1) return ListLayout::A;
    if (version < RESULTS_V8_32) return ListLayout::B;
    if (version < RESULTS_V9_671) return ListLayout::C;
    return ListLayout::D;
}

ListShape current_list_shape() {
    ListShape s;
    s.nodes = std::clamp<int>(MESH_COUNTS(MESH_NODE_COUNT), 0, MESH_NODE_CAPACITY);
    s.elements = std::clamp<int>(MESH_COUNTS(MESH_ELEMENT_COUNT), 0, MESH_ELEMENT_CAPACITY);
    s.objects = std::clamp<int>(OBJECT_MODEL.OBJECT_COUNT, 0, OBJECT_CAPACITY);
    s.interfaces = std::clamp<int>(SIM_CONTROL.CONTACT_LIST(0), 0, INTERFACE_ID_CAPACITY);
    s.workpieces = std::clamp<int>(WELD_TASK_INPUT.WORKPIECE_LIST(0), 0, SHEET_CAPACITY);
    return s;
}

void size_results_list(ResultsList& list, const ListShape& shape) {
    const auto n = static_cast<std::size_t>(shape.nodes);
    const auto e = static_cast<std::size_t>(shape.elements);
    list.elements = shape.elements;
    list.nodes = shape.nodes;
    list.interface_values.assign(static_cast<std::size_t>(shape.interfaces), 0.0);
    list.workpiece_values.assign(static_cast<std::size_t>(shape.workpieces), 0.0);
    list.node_values.assign(n, 0.0);
    list.side_codes.assign(e * SIDE_SLOTS, 0);
    list.side_values.assign(e * SIDE_SLOTS, 0.0);
    list.object_sizes.assign(static_cast<std::size_t>(shape.objects) * 2, 0.0);
    list.element_values.assign(e, 0.0);
    list.first_list.assign(e, 0.0);
    list.middle_list.assign(e, 0);
    list.last_list.assign(e, 0.0);
}

ResultsList results_list_from_areas() {
    const ListShape shape = current_list_shape();
    ResultsList l;
    size_results_list(l, shape);
    l.edges = std::clamp<int>(MESH_COUNTS(MESH_BOUNDARY_COUNT), 0, MESH_BOUNDARY_CAPACITY);
    l.head[0] = STEP_TIME;
    l.head[4] = RESULT_ELEMENT_VALUES(0);
    l.middle[8] = NUGGET_SIZE;
    l.interface_value = LIST_INTERFACE_VALUE;
    for (std::size_t n = 0; n < l.interface_values.size(); ++n)
        if (SIM_CONTROL.CONTACT_LIST(static_cast<int>(n) + 2) == -1)
            l.interface_values[n] = LIST_INTERFACE_VALUE;
    l.weld_number = STEP_WELD_NUMBER;
    for (int i = 1; i <= shape.nodes; ++i)
        l.node_values[static_cast<std::size_t>(i - 1)] = RESULT_NODE_VALUES(i);
    for (int e = 1; e <= shape.elements; ++e) {
        for (int s = 1; s <= SIDE_SLOTS; ++s) {
            const std::size_t i = static_cast<std::size_t>((e - 1) * SIDE_SLOTS + s - 1);
            l.side_codes[i] = ELEMENT_SIDE_CODES(s, e);
            l.side_values[i] = ELEMENT_SIDE_VALUES(s, e);
        }
        l.element_values[static_cast<std::size_t>(e - 1)] = RESULT_ELEMENT_VALUES(e);
    }
    for (int o = 1; o <= shape.objects; ++o) {
        l.object_sizes[static_cast<std::size_t>(2 * (o - 1))] = OBJECT_NUGGET_SIZES(1, o);
        l.object_sizes[static_cast<std::size_t>(2 * (o - 1) + 1)] = OBJECT_NUGGET_SIZES(2, o);
    }
    l.splash = SPLASH_RESULT;
    return l;
}

int write_results_list(const std::string& path, double version, const ResultsList& list,
                       SafeOutputFile::Mode mode) {
    const ListLayout layout = list_layout(version);
    std::string out;
    // The header stands on one line.
    out += real_text(list.head[0]);
    for (std::size_t i = 1; i < list.head.size(); ++i)
        out += ' ' + real_text(list.head[i]);
    out += ' ' + std::to_string(list.elements) + ' ' + std::to_string(list.nodes) + ' ' +
           std::to_string(list.edges);
    for (const double v : list.middle)
        out += ' ' + real_text(v);
    if (layout == ListLayout::A) {
        for (const double v : list.interface_values)
            out += ' ' + real_text(v);
    } else {
        out += ' ' + real_text(list.interface_value);
        if (layout != ListLayout::B) out += ' ' + real_text(list.value20);
        if (layout == ListLayout::D) {
            out += ' ' + std::to_string(list.weld_number);
            for (const int32_t w : list.words)
                out += ' ' + std::to_string(w);
        }
        for (const double v : list.workpiece_values)
            out += ' ' + real_text(v);
    }
    out += "\r\n";

    const auto n = static_cast<std::size_t>(std::max(0, list.nodes));
    const auto e = static_cast<std::size_t>(std::max(0, list.elements));
    std::vector<double> rs;
    std::vector<int32_t> is;
    const int items = list.body_items;
    if (items >= LIST_NODE_VALUES) append_reals(out, padded(list.node_values, n, rs));
    if (items >= LIST_SIDE_CODES) append_ints(out, padded(list.side_codes, e * SIDE_SLOTS, is), SIDE_SLOTS);
    if (items >= LIST_SIDE_VALUES)
        append_reals(out, padded(list.side_values, e * SIDE_SLOTS, rs), SIDE_SLOTS);
    if (items >= LIST_OBJECT_SIZES) append_reals(out, list.object_sizes, 2);
    if (items >= LIST_ELEMENT_VALUES) append_reals(out, padded(list.element_values, e, rs));
    if (items >= LIST_FIRST_LIST) append_reals(out, padded(list.first_list, e, rs));
    if (items >= LIST_MIDDLE_LIST) append_ints(out, padded(list.middle_list, e, is));
    if (items >= LIST_LAST_LIST) append_reals(out, padded(list.last_list, e, rs));
    if (items >= LIST_SPLASH)
        out += real_text(list.splash.time) + ' ' + std::to_string(list.splash.flag) + ' ' +
               real_text(list.splash.value) + "\r\n";
    return write_file_whole(path, out, RESULT_LOCK_WAIT_MS, mode);
}

int read_results_list(TextReader& in, double version, const ListShape& shape, ResultsList& list) {
    list = ResultsList{};
    list.body_items = -1;
    if (!valid_shape(shape)) return READ_DAMAGED;
    size_results_list(list, shape);
    const ListLayout layout = list_layout(version);
    std::vector<ListItem> items;
    header_items(layout, list, items);
    int rc = text_outcome(in, in.read(std::span<const ListItem>(items)));
    if (rc != READ_DONE) return rc;
    list.body_items = 0;

    const auto body = [&](int item, std::initializer_list<ListItem> targets) {
        if (rc != READ_DONE) return;
        rc = text_outcome(in, in.read(targets));
        if (rc == READ_DONE) list.body_items = item;
    };
    body(LIST_NODE_VALUES, {std::span<double>(list.node_values)});
    body(LIST_SIDE_CODES, {std::span<int>(list.side_codes)});
    body(LIST_SIDE_VALUES, {std::span<double>(list.side_values)});
    body(LIST_OBJECT_SIZES, {std::span<double>(list.object_sizes)});
    body(LIST_ELEMENT_VALUES, {std::span<double>(list.element_values)});
    body(LIST_FIRST_LIST, {std::span<double>(list.first_list)});
    body(LIST_MIDDLE_LIST, {std::span<int>(list.middle_list)});
    body(LIST_LAST_LIST, {std::span<double>(list.last_list)});
    if (rc != READ_DONE) return rc;
    SplashResult splash;
    if (text_outcome(in, in.read({splash.time, splash.flag, splash.value})) != READ_DONE) return READ_END;
    list.splash = splash;
    list.body_items = LIST_SPLASH;
    return READ_DONE;
}

namespace {

// The value of interface number 1 (id -1) among the per-interface values of layout A.
double first_interface_value(const ResultsList& list) {
    for (std::size_t n = 0; n < list.interface_values.size(); ++n)
        if (SIM_CONTROL.CONTACT_LIST(static_cast<int>(n) + 2) == -1) return list.interface_values[n];
    return 0.0;
}

// Clears the areas that a list fills, for the nodes of the current mesh.
void clear_list_areas(int nodes) {
    clear_nugget_tables();
    for (int i = 1; i <= nodes; ++i)
        RESULT_NODE_VALUES(i) = 0.0;
    LIST_INTERFACE_VALUE = 0.0;
}

// Copies the items of the header and of the complete body items into the result areas. `final_state`:
// the final-results loader (time into STEP_TIME, element values, weld number and splash), else the
// header reader of the curve plots.
void apply_results_list(const ResultsList& list, double version, bool final_state) {
    if (list.body_items < 0) return;
    const ListLayout layout = list_layout(version);
    if (final_state) {
        STEP_TIME = list.final_time();
        RESULT_ELEMENT_VALUES(0) = list.head[4];
        if (layout == ListLayout::D) STEP_WELD_NUMBER = list.weld_number;
    } else {
        FINAL_PROCESS_TIME = list.final_time();
    }
    NUGGET_SIZE = list.nugget_size();
    LIST_INTERFACE_VALUE = layout == ListLayout::A ? first_interface_value(list) : list.interface_value;
    if (list.body_items >= LIST_NODE_VALUES)
        for (std::size_t i = 0; i < list.node_values.size(); ++i)
            RESULT_NODE_VALUES(static_cast<int>(i) + 1) = list.node_values[i];
    const int elements = static_cast<int>(list.element_values.size());
    for (int e = 1; e <= elements; ++e)
        for (int s = 1; s <= SIDE_SLOTS; ++s) {
            const std::size_t i = static_cast<std::size_t>((e - 1) * SIDE_SLOTS + s - 1);
            if (list.body_items >= LIST_SIDE_CODES) ELEMENT_SIDE_CODES(s, e) = list.side_codes[i];
            if (list.body_items >= LIST_SIDE_VALUES) ELEMENT_SIDE_VALUES(s, e) = list.side_values[i];
        }
    if (list.body_items >= LIST_OBJECT_SIZES)
        for (std::size_t o = 0; o < list.object_sizes.size() / 2; ++o) {
            OBJECT_NUGGET_SIZES(1, static_cast<int>(o) + 1) = list.object_sizes[2 * o];
            OBJECT_NUGGET_SIZES(2, static_cast<int>(o) + 1) = list.object_sizes[2 * o + 1];
        }
    if (!final_state) return;
    if (list.body_items >= LIST_ELEMENT_VALUES)
        for (int e = 1; e <= elements; ++e)
            RESULT_ELEMENT_VALUES(e) = list.element_values[static_cast<std::size_t>(e - 1)];
    // A list without its splash record has no splash: an earlier job's record must not stand for it.
    SPLASH_RESULT = list.body_items >= LIST_SPLASH ? list.splash : SplashResult{};
}

bool mesh_check_fails(const std::string& path) {
    TextReader in;
    if (in.open(path, RESULT_LOCK_WAIT_MS) != IO_OK) return false;
    double reals[6] = {};
    int counts[3] = {};
    if (in.read({std::span<double>(reals), std::span<int>(counts)}) != IO_OK) return false;
    STEP_TIME = reals[0];
    if (counts[1] == 0) return false;
    return counts[0] != MESH_COUNTS(MESH_ELEMENT_COUNT) || counts[1] != MESH_COUNTS(MESH_NODE_COUNT) ||
           counts[2] != MESH_COUNTS(MESH_BOUNDARY_COUNT);
}

} // namespace

void LOAD_FINAL_RESULTS(int& draw, int& status) {
    std::string lst;
    const bool have_list = existing_job_file("lst", lst) && file_exists(lst);
    if (!have_list) {
        if (DISPLAY_MODE != 96 && DISPLAY_MODE != 97 && REPORT_IN_PROGRESS != 1)
            message_box("Display Results", "Result files do not exist. Cannot display results!",
                        BoxButtons::Ok, BoxIcon::Warning);
        status = -1;
        return;
    }
    if (mesh_check_fails(lst)) {
        // Results of another mesh: nothing of them may be shown, so the caller's command ends here.
        message_box("Display Results", "Mesh data was modified. Cannot display distribution of results!",
                    BoxButtons::Ok, BoxIcon::Warning);
        status = -1;
        return;
    }
    DISPLAY_STATUS = 1;
    status = 1;
    const ListShape shape = current_list_shape();
    clear_list_areas(shape.nodes);
    forget_splash_peaks(); // a newly loaded result: the splash evaluation reads the job's peaks again

    const double version = VERSION_TABLE(VERSION_OPEN_FILE);
    const bool binary_geometry = version > RESULTS_V4_89;
    std::string lsg;
    const bool have_geometry = existing_job_file("lsg", lsg) && file_exists(lsg);
    const bool view_path = DISPLAY_MODE <= 30;
    if (view_path) {
        // The display driver has opened both files; open any that it has not.
        if (!FIELD_FILE.is_open()) FIELD_FILE.open(lst, false);
        if (!GEOMETRY_FILE.is_open() && have_geometry) GEOMETRY_FILE.open(lsg, binary_geometry);
    } else {
        if (!have_geometry) {
            status = -1;
            return;
        }
        FIELD_FILE.open(lst, false);
        GEOMETRY_FILE.open(lsg, binary_geometry);
    }

    const auto damaged = [&] {
        FIELD_FILE.close();
        GEOMETRY_FILE.close();
        report_damaged_result();
    };
    if (FIELD_FILE.is_open()) {
        ResultsList list;
        const int rc = read_results_list(FIELD_FILE.text(), version, shape, list);
        if (rc == READ_DAMAGED && view_path) return damaged();
        apply_results_list(list, version, true);
    }
    FINAL_PROCESS_TIME = STEP_TIME;
    if (GEOMETRY_FILE.is_open()) {
        DeformedGeometry g;
        const int rc = read_deformed_geometry(GEOMETRY_FILE, shape.nodes, GEOMETRY_FILE.binary(), g);
        if (rc == READ_DAMAGED && view_path) return damaged();
        if (rc != READ_DAMAGED) apply_deformed_geometry(g);
    }
    FIELD_FILE.close();
    GEOMETRY_FILE.close();
    update_coordinate_file();
    if (DISPLAY_MODE == 96 || DISPLAY_MODE == 97 || draw == 0) return;
    draw_result_view();
}

void READ_LST_HEADER() {
    std::string lst;
    if (!existing_job_file("lst", lst) || !file_exists(lst)) return;
    const ListShape shape = current_list_shape();
    clear_list_areas(shape.nodes);
    FINAL_PROCESS_TIME = 0.0;
    TextReader in;
    if (in.open(lst, RESULT_LOCK_WAIT_MS) != IO_OK) return;
    ResultsList list;
    const double version = VERSION_TABLE(VERSION_OPEN_FILE);
    read_results_list(in, version, shape, list);
    list.body_items = std::min(list.body_items, static_cast<int>(LIST_OBJECT_SIZES));
    apply_results_list(list, version, false);
}

void take_list_splash() {
    SPLASH_RESULT = SplashResult{};
    std::string lst;
    if (!existing_job_file("lst", lst) || !file_exists(lst)) return;
    TextReader in;
    if (in.open(lst, RESULT_LOCK_WAIT_MS) != IO_OK) return;
    ResultsList list;
    if (read_results_list(in, VERSION_TABLE(VERSION_OPEN_FILE), current_list_shape(), list) == READ_DAMAGED)
        return;
    if (list.body_items >= LIST_SPLASH) SPLASH_RESULT = list.splash;
}

int write_coordinate_file(const std::string& path, int nodes) {
    std::string out;
    for (int n = 1; n <= nodes; ++n)
        out += edit_e(MESH_NODES(1, n), 18, 10, 'D') + edit_e(MESH_NODES(2, n), 18, 10, 'D') + "\r\n";
    return write_file_whole(path, out, 0);
}

bool update_coordinate_file() {
    std::string lsg, lxy;
    if (!existing_job_file("lsg", lsg) || !file_exists(lsg) || !new_job_file("lxy", lxy)) return false;
    const long long lxy_time = file_mtime(lxy);
    if (lxy_time >= 0 && file_mtime(lsg) <= lxy_time) return false;
    return write_coordinate_file(lxy, std::clamp<int>(MESH_COUNTS(MESH_NODE_COUNT), 0, MESH_NODE_CAPACITY)) ==
           IO_OK;
}

} // namespace kv
