#include "app/menu_enabling.h"

#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/frame/frame.h"
#include "platform/records/f32.h"
#include "platform/records/paths.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/job_files.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <string_view>

namespace kv {
namespace {

constexpr int kMenuCount = 14;
constexpr double kSaveAsVersion = f32(7.99);
constexpr double kNuggetVersion = f32(4.99);

// An entry by menu number and position.
struct Item {
    int menu, position;
};

// Whether each file of the job exists, by extension; each is looked up once per call.
class JobFiles {
  public:
    bool operator[](std::string_view ext) const {
        auto it = known_.find(ext);
        if (it != known_.end()) return it->second;
        std::string name;
        const bool exists = existing_job_file(ext, name) && file_exists(name);
        known_.emplace(std::string(ext), exists);
        return exists;
    }

  private:
    mutable std::map<std::string, bool, std::less<>> known_;
};

class Rules {
  public:
    explicit Rules(MenuBar& bar) : bar_(bar) {}
    void set(Item i, bool enabled) { bar_.set_enabled(i.menu, i.position, enabled); }
    void set(std::initializer_list<Item> items, bool enabled) {
        for (Item i : items)
            set(i, enabled);
    }
    template <std::size_t N> void set(const std::array<Item, N>& items, bool enabled) {
        for (Item i : items)
            set(i, enabled);
    }
    void check(Item i, bool checked) { bar_.set_checked(i.menu, i.position, checked); }

  private:
    MenuBar& bar_;
};

// The View items that need a display.
constexpr std::array<Item, 12> kViewItems{{{12, 1},
                                           {12, 2},
                                           {12, 4},
                                           {12, 6},
                                           {12, 7},
                                           {12, 8},
                                           {12, 9},
                                           {12, 10},
                                           {12, 12},
                                           {12, 14},
                                           {12, 16},
                                           {12, 17}}};
constexpr std::array<Item, 6> kBatchRun{{{5, 1}, {5, 2}, {5, 4}, {5, 5}, {5, 7}, {5, 8}}};

void data_file_rules(Rules& r, const JobFiles& f) {
    const double version = VERSION_TABLE(VERSION_OPEN_FILE);
    const auto& models = SIM_CONTROL.SIM_MODELS;
    const bool thermal = models.thermal == 1, electrical = models.electrical == 1,
               mechanical = models.mechanical == 1;
    const bool results = f["dat"] && f["msh"] && f["lsg"] && f["lst"];
    const bool wss = f["wss"];
    std::string wss_name;
    const int progress = wss && existing_job_file("wss", wss_name) ? read_planning_progress(wss_name) : 0;
    const bool t = f["tem"], fr = f["frm"], p = f["par"], v = f["vol"], c = f["cud"];

    r.set({{1, 4}, {1, 5}, {1, 6}}, version > kSaveAsVersion);
    r.set({{1, 15}, {2, 1}, {2, 3}, {4, 1}}, true);
    r.set({3, 1}, MODEL_EDITABLE != 0);
    r.set({3, 3}, f["msh"]);
    r.set({{4, 3}, {8, 15}, {8, 17}}, results);
    r.set({7, 3}, results && wss && MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND) != SOURCE_CD);
    r.set({{7, 5}, {8, 13}}, results && wss && progress == 3);
    r.set({8, 1}, p);
    r.set({8, 2}, p && thermal);
    r.set({8, 3}, p && electrical && SIM_CONTROL.CONTACT_LIST(0) > 0);
    r.set({8, 5}, t && thermal);
    r.set({8, 6}, c && t && electrical);
    r.set({8, 7}, v && t && electrical);
    r.set({8, 8}, p && v && t && electrical);
    r.set({8, 9}, fr && t && mechanical);
    const bool anim = fr && results;
    r.set({9, 1}, t && anim && thermal);
    r.set({9, 2}, f["trt"] && anim && thermal);
    r.set({9, 3}, c && anim && electrical);
    r.set({9, 4}, v && anim && electrical);
    r.set({9, 5}, f["bcd"] && anim && mechanical);
    r.set({9, 6}, f["stn"] && anim && mechanical);
    r.set({9, 7}, f["str"] && anim && mechanical);
    r.set({9, 8}, f["sts"] && anim && mechanical);
    const bool pk = f["tpk"], a = f["aus"], ma = f["mar"], h = f["hdv"];
    r.set({10, 1}, pk && results);
    r.set({10, 2}, f["cr7"] && results);
    r.set({10, 3}, f["t85"] && results);
    r.set({10, 5}, a && results);
    r.set({10, 6}, ma && results);
    r.set({10, 7}, f["bai"] && results);
    r.set({10, 8}, f["pel"] && results);
    r.set({10, 10}, h && results);
    r.set({11, 1}, results && pk && a && ma && h);
    r.set({11, 3}, f["rss"] && results);
    r.set({11, 4}, f["rsn"] && results);
    r.set({11, 5}, f["crk"] && results);

    if (DISPLAY_MODE < 0) {
        r.set(kViewItems, false);
        return;
    }
    const int dm = DISPLAY_MODE;
    const bool newer = version > kNuggetVersion;
    r.set({{12, 1}, {12, 2}}, true);
    r.set({12, 4}, dm < 50);
    r.set({12, 6}, dm >= 3 && dm <= 49);
    r.set({12, 7}, dm == 10 || dm == 11 || dm == 31);
    r.set({12, 8}, dm == 11 || (dm == 10 && newer));
    r.set({12, 9}, dm == 10 && newer);
    r.set({12, 10}, (dm == 10 || dm == 11) && newer);
    r.set({12, 12}, (dm >= 10 && dm <= 49 && dm != 20) || dm >= 101);
    const int symmetry = MODEL_HEADER.SYMMETRY_LINES;
    r.set({12, 14}, dm != 0 && dm < 50 && (symmetry == 1 || symmetry == 2));
    r.set({{12, 16}, {12, 17}}, dm >= 10 && dm <= 44 && dm != 20);
}

void no_data_rule(Rules& r) {
    r.set({{1, 4},  {1, 5},  {1, 6},  {1, 15},  {2, 1},  {2, 3},  {3, 1},  {3, 3},  {4, 1},  {4, 3},
           {4, 5},  {7, 3},  {7, 5},  {7, 6},   {7, 7},  {8, 1},  {8, 2},  {8, 3},  {8, 5},  {8, 6},
           {8, 7},  {8, 8},  {8, 9},  {8, 11},  {8, 12}, {8, 13}, {8, 15}, {8, 17}, {9, 1},  {9, 2},
           {9, 3},  {9, 4},  {9, 5},  {9, 6},   {9, 7},  {9, 8},  {10, 1}, {10, 2}, {10, 3}, {10, 5},
           {10, 6}, {10, 7}, {10, 8}, {10, 10}, {11, 1}, {11, 3}, {11, 4}, {11, 5}},
          false);
    r.set(kViewItems, false);
}

std::size_t batch_name_length() {
    return trim_right(BATCH_LIST(0)).size();
}

// Every data file of the batch begins with the batch file's name.
bool batch_prefix_holds(std::size_t bl) {
    const std::string_view prefix = std::string_view(BATCH_LIST(0)).substr(0, bl);
    const int count = std::clamp(BATCH_COUNT, 0, BATCH_CAPACITY);
    for (int k = 1; k <= count; ++k)
        if (std::string_view(BATCH_LIST(k)).substr(0, bl) != prefix) return false;
    return true;
}

void batch_rules(Rules& r, std::size_t bl) {
    if (bl == 0) {
        r.set({{2, 5}, {2, 6}, {2, 7}}, false);
        r.set(kBatchRun, false);
        return;
    }
    r.set({2, 5}, true);
    r.set({2, 6}, BATCH_INDEX > 1);
    r.set({2, 7}, BATCH_INDEX < BATCH_COUNT);
    if (BATCH_COUNT <= 1) {
        r.set(kBatchRun, false);
        return;
    }
    r.set({{5, 1}, {5, 2}, {5, 4}, {5, 5}}, true);
    r.set({5, 7}, BATCH_INDEX > 1);
    r.set({5, 8}, BATCH_INDEX < BATCH_COUNT);
}

void procedure_rules(Rules& r, std::size_t bl) {
    const auto& pp = SIM_CONTROL.PROCEDURE_PARAMETERS;
    const int type = SIM_CONTROL.PROCEDURE_TYPE, sub_kind = pp.words(1);
    const int points = pp.current.count, product = pp.current.count * pp.second.count;
    const bool batch = bl > 0 && batch_prefix_holds(bl);
    r.set({{7, 6}, {8, 11}}, batch && BATCH_COUNT == points && ((type == 1 && sub_kind == 1) || type == 3));
    r.set({{7, 7}, {8, 12}}, batch && type == 3 && BATCH_COUNT == product);
}

void optimization_rules(Rules& r, std::size_t bl) {
    const auto& pp = SIM_CONTROL.PROCEDURE_PARAMETERS;
    const int type = SIM_CONTROL.PROCEDURE_TYPE, sub_kind = pp.words(1);
    const int points = pp.current.count, product = pp.current.count * pp.second.count;
    const bool job = !trim_right(JOB_BASE_NAME).empty(), batch = bl > 0;
    Item enabled{0, 0};
    bool cont = false;
    if (type == 1 && sub_kind == 2 && BATCH_COUNT == 0) {
        enabled = {6, 1}, cont = job;
    } else if (type == 1 && sub_kind == 1 && (BATCH_COUNT == 0 || BATCH_COUNT == points)) {
        enabled = {6, 2}, cont = batch;
    } else if (type == 3 && sub_kind == 1 && BATCH_COUNT == points) {
        enabled = {6, 2}, cont = batch;
    } else if (type == 3 && (BATCH_COUNT == 0 || BATCH_COUNT == product)) {
        enabled = {6, 3}, cont = batch;
    } else if (type == 2 && BATCH_COUNT == 0) {
        enabled = {6, 5}, cont = job;
    }
    for (int position : {1, 2, 3, 5})
        r.set({6, position}, enabled.menu == 6 && enabled.position == position);
    r.set({{6, 7}, {6, 8}}, cont);
}

void check_marks(Rules& r) {
    r.check({12, 6}, RESULT_VIEW_STATE.mesh_overlay == 1 || RESULT_VIEW_STATE.mesh_overlay == 2);
    r.check({12, 7}, ISOTHERM_KIND != 0);
    r.check({12, 8}, VIEW_OPTIONS.nugget_fill != 0);
    r.check({12, 9}, VIEW_OPTIONS.nugget_sizes != 0);
    r.check({12, 10}, VIEW_OPTIONS.splash != 0);
    r.check({12, 14}, RESULT_VIEW_STATE.full_symmetry == 1);
    r.check({12, 16}, VIEW_OPTIONS.electrodes == 0);
    r.check({12, 17}, VIEW_OPTIONS.workpieces == 0);
}

} // namespace

void enable_menus(MenuBar& bar) {
    Rules r(bar);
    for (int menu = 1; menu <= kMenuCount; ++menu)
        r.set({menu, 0}, BUSY_LEVEL <= 0);
    const JobFiles files;
    if (!trim_right(JOB_BASE_NAME).empty() && files["dat"])
        data_file_rules(r, files);
    else
        no_data_rule(r);
    const std::size_t bl = batch_name_length();
    batch_rules(r, bl);
    procedure_rules(r, bl);
    optimization_rules(r, bl);
    r.set({1, 11}, DISPLAY_MODE >= 0);
    r.set({1, 13}, !trim_right(JOB_BASE_NAME).empty() || bl > 0);
    check_marks(r);
    for (int position : {9, 8, 7})
        bar.remove(13, position);
}

} // namespace kv

void ENABLE_MENUS() {
    if (kv::Frame* frame = kv::Frame::instance()) kv::enable_menus(frame->menus());
}
