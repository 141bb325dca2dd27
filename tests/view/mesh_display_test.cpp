// Generate Mesh in the program: the program starts on its frame, opens a standard job of Work (or
// builds a block-model task), and the menu command meshes it in display mode 4. The picture of the
// frame's graphics window is then checked against the mesh: element fills, tool fills, boundary edges
// by their contact codes, the background, the caption and the scale bar, plain and mirrored. Every
// picture is saved under screenshots/ of the build folder; on a real X display (run the test binary
// under xvfb-run) the screen is saved beside it.
#include "../app/shell_fixture.h"

#include "app/frame_layout.h"
#include "app/menu_bar_table.h"
#include "app/menu_enabling.h"
#include "app/start_program.h"
#include "loader/datafile_loader.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/weld_task_model.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/frame/graphics_window.h"
#include "platform/records/f32.h"
#include "view/mesh_colours.h"
#include "view/mesh_view.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/block_outlines.h"
#include "workspace/material_list.h"
#include "workspace/mesh_driver.h"
#include "workspace/mesh_model.h"
#include "workspace/standard_tasks.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace kv::test {
namespace {

constexpr RgbWord kWhite = 0xFFFFFF, kBarColour = 0x404040, kBlack = 0x000000, kMeshLine = 0xC0C0C0,
                  kMeshLineOnSilver = 0x808080;

const char* const kProgramFiles[] = {"Material.dbs",  "Material.nam", "Kavrons.dll",   "Kavrona.dll",
                                     "Electrode.dbs", "Machine.dbs",  "Workpiece.dbs", "Sentry.exe"};

class MeshDisplay : public ShellFrameTest {
  protected:
    void SetUp() override {
        ShellFrameTest::SetUp();
        // The program's frame: a graphics image as large as the screen, as the program makes it.
        frame.reset();
        frame = std::make_unique<Frame>(1280, 1024);
        frame->set_exit_question(false);
        ASSERT_TRUE(BUILD_MENU_BAR());
        dialogs::set_template_folder(fs::path(KV_PROGRAM_DIR) / "resources" / "dialogs");
        for (const char* name : kProgramFiles)
            fs::copy_file(fs::path(KV_PROGRAM_DIR) / name, folder.path() / name);
        ASSERT_TRUE(start_up());
        if (dialogs::Dialog* welcome = welcome_dialog()) welcome->click(1);
        RESULT_VIEW_STATE.full_symmetry = 0;
    }
    void TearDown() override {
        drop_welcome_dialog();
        JOB_BASE_NAME.clear();
        RESULT_VIEW_STATE.full_symmetry = 0;
        ShellFrameTest::TearDown();
    }

    // Opens a standard job of the build's Work folder as the program's open command leaves it.
    void open_job(const char* name) {
        for (const char* ext : {".dat", ".msh"})
            fs::copy_file(fs::path(KV_PROGRAM_DIR) / "Work" / (std::string(name) + ext),
                          fs::path(WORK_FOLDER) / (std::string(name) + ext),
                          fs::copy_options::overwrite_existing);
        JOB_BASE_NAME = (fs::path(WORK_FOLDER) / name).string();
        RESET_MODEL();
        int status = 0;
        LOAD_DATA_FILE(status);
        ASSERT_GE(status, 0) << name;
        ENABLE_MENUS();
    }

    // Generate Mesh through the menu, as the user clicks it.
    // The command asks before it replaces the job's mesh file; the user says Yes.
    void generate_mesh() {
        const std::size_t boxes = user->boxes().size();
        const bool replaces = fs::exists(JOB_BASE_NAME + ".msh");
        if (replaces) user->answer_box(BoxAnswer::Yes);
        ASSERT_TRUE(press_menu(*frame, "Mesh > Generate Mesh"));
        process_events();
        for (std::size_t i = boxes; i < user->boxes().size(); ++i) {
            const bool question =
                replaces && i == boxes && user->boxes()[i].text.find("Mesh file exists! Overwrite it?") == 0;
            if (!question) ADD_FAILURE() << user->boxes()[i].caption << ": " << user->boxes()[i].text;
        }
        ASSERT_EQ(DISPLAY_MODE, 4);
        ASSERT_GT(MESH_COUNTS(MESH_ELEMENT_COUNT), 0);
        image_ = frame->graphics().image();
        element_pixels_.clear();
    }

    // A block-model task on the machine and materials of the first standard job: two electrode
    // blocks, two sheets and the three interface layers between them, as the block page leaves it.
    void build_block_task() {
        open_job(standard_task_name(1));
        const ObjectModel& o = OBJECT_MODEL;
        int electrode = 0, sheet = 0;
        std::vector<int> interfaces;
        for (int i = 1; i <= o.OBJECT_COUNT; ++i) {
            if (o.OBJECT_KIND(i) == 1 && !electrode) electrode = o.OBJECT_MATERIAL(i);
            if (o.OBJECT_KIND(i) == 2 && !sheet) sheet = o.OBJECT_MATERIAL(i);
            if (o.OBJECT_KIND(i) < 0) interfaces.push_back(o.OBJECT_MATERIAL(i));
        }
        ASSERT_EQ(interfaces.size(), 3u); // electrode and sheet, sheet and sheet, sheet and electrode
        struct Block {
            std::array<PlanePoint, 4> corners; // counter-clockwise
            int material, kind;
            int divisions_x, divisions_y; // the block mesher divides sides 2-3 and 4-1 by x, 1-2 and 3-4 by y
        };
        const Block blocks[] = {
            {{{{0, -20}, {8, -20}, {3, 0}, {0, 0}}}, electrode, 1, 10, 6},
            {{{{0, 0}, {12, 0}, {12, 0.01}, {0, 0.01}}}, interfaces[0], -1, 1, 24},
            {{{{0, 0.01}, {12, 0.01}, {12, 1.01}, {0, 1.01}}}, sheet, 2, 4, 24},
            {{{{0, 1.01}, {12, 1.01}, {12, 1.06}, {0, 1.06}}}, interfaces[1], -1, 1, 24},
            {{{{0, 1.06}, {12, 1.06}, {12, 2.06}, {0, 2.06}}}, sheet, 2, 4, 24},
            {{{{0, 2.06}, {12, 2.06}, {12, 2.07}, {0, 2.07}}}, interfaces[2], -1, 1, 24},
            {{{{0, 2.07}, {3, 2.07}, {8, 22.07}, {0, 22.07}}}, electrode, 1, 10, 6},
        };
        MODEL_HEADER.GEOMETRY_METHOD = GEOMETRY_BLOCKS;
        BlockModel& bm = BLOCK_MODEL;
        bm.BLOCK_COUNT = 0;
        for (const Block& b : blocks) {
            const int k = ++bm.BLOCK_COUNT;
            for (int c = 0; c < 4; ++c)
                bm.BLOCK_CORNERS(c + 1, k) = b.corners[c];
            bm.BLOCK_ATTRIBUTES.material(k) = b.material;
            bm.BLOCK_ATTRIBUTES.kind(k) = b.kind;
            bm.BLOCK_ATTRIBUTES.thickness(k) = 1.0;
            bm.BLOCK_ATTRIBUTES.divisions_x(k) = b.divisions_x;
            bm.BLOCK_ATTRIBUTES.divisions_y(k) = b.divisions_y;
        }
        BUILD_BLOCK_OUTLINES();
        BUILD_MATERIAL_LIST();
        // Each block's material index, as the block page builds it from the material ids.
        for (int k = 1; k <= bm.BLOCK_COUNT; ++k)
            for (int i = 1; i <= o.OBJECT_COUNT; ++i)
                if (o.OBJECT_MATERIAL(i) == bm.BLOCK_ATTRIBUTES.material(k))
                    bm.BLOCK_ATTRIBUTES.material_index(k) = o.OBJECT_MATERIAL_INDEX(i);
        JOB_BASE_NAME = (fs::path(WORK_FOLDER) / "Blocks_Steel_2x1.0mm").string();
    }

    // The mesh shown again as Generate Mesh shows it after meshing (the new drawing area and its
    // fit, mesh lines on), without meshing anew.
    void show_mesh() {
        DISPLAY_MODE = 4;
        SET_DRAWING_AREA(LAYOUT_FULL);
        RESULT_VIEW_STATE.mesh_overlay = 1;
        DRAW_MESH(4);
        process_events();
        image_ = frame->graphics().image();
        element_pixels_.clear();
    }

    // The frame as rendered, and on a real X display the screen itself.
    void save_pictures(const std::string& name) {
        EXPECT_FALSE(render_frame_png(*frame, name).empty());
        if (QGuiApplication::platformName() != "xcb") return;
        for (int i = 0; i < 20; ++i)
            process_events(); // let the X server show the last repaint
        if (QScreen* screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(
                QString::fromStdString(screenshots_folder() + "/" + name + "_screen.png"));
    }

    // The image pixel that shows world point (x, y); false outside the drawing viewport.
    bool pixel_of(double x, double y, QPoint& p) const {
        const PixelRect v = frame->graphics().viewport();
        const PixelPoint q = frame->graphics().world_to_viewport(x, y);
        p = QPoint(v.x1 + q.x, v.y1 + q.y);
        return p.x() >= v.x1 && p.x() <= v.x2 && p.y() >= v.y1 && p.y() <= v.y2;
    }
    RgbWord at(double x, double y) const {
        QPoint p;
        return pixel_of(x, y, p) ? rgb_word(image_.pixel(p)) : 0xFFFFFFFFu;
    }
    bool near(const QPoint& p, RgbWord colour, int r = 1) const {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const QPoint q = p + QPoint(dx, dy);
                if (image_.valid(q) && rgb_word(image_.pixel(q)) == colour) return true;
            }
        return false;
    }

    // Every element wide enough to show its inside (both halves in the mirrored view) shows its fill
    // at its centre; returns how many were looked at.
    int expect_element_fills(bool mirrored) const {
        int looked = 0;
        for (int e = 1; e <= MESH_COUNTS(MESH_ELEMENT_COUNT); ++e) {
            double cx = 0, cy = 0;
            std::array<QPoint, 4> c;
            for (int k = 0; k < 4; ++k) {
                const int n = MESH_ELEMENTS(k + 1, e);
                cx += MESH_NODES(1, n) / 4, cy += MESH_NODES(2, n) / 4;
                pixel_of(MESH_NODES(1, n), MESH_NODES(2, n), c[k]);
            }
            const auto span = [&](auto coord) {
                const auto [lo, hi] =
                    std::minmax_element(c.begin(), c.end(), [&](const QPoint& a, const QPoint& b) {
                        return coord(a) < coord(b);
                    });
                return coord(*hi) - coord(*lo);
            };
            if (span([](const QPoint& p) { return p.x(); }) < 8 ||
                span([](const QPoint& p) { return p.y(); }) < 8)
                continue;
            ++looked;
            EXPECT_EQ(at(cx, cy), ELEMENT_COLOUR(e)) << "element " << e;
            if (mirrored) {
                EXPECT_EQ(at(-cx, cy), ELEMENT_COLOUR(e)) << "mirror of element " << e;
            }
        }
        return looked;
    }

    // Every boundary edge of at least 6 pixels shows its colour at its middle (to a pixel); in the
    // mirrored view the edges left out by the full view do not show on the symmetry line.
    int expect_boundary_edges() const {
        int looked = 0;
        for (int i = 1; i <= MESH_COUNTS(MESH_BOUNDARY_COUNT); ++i) {
            const int a = MESH_BOUNDARY(1, i), b = MESH_BOUNDARY(2, i);
            QPoint pa, pb, pm;
            pixel_of(MESH_NODES(1, a), MESH_NODES(2, a), pa);
            pixel_of(MESH_NODES(1, b), MESH_NODES(2, b), pb);
            if ((pa - pb).manhattanLength() < 6) continue;
            RgbWord colour = 0;
            if (!BOUNDARY_EDGE_COLOUR(a, b, colour)) continue;
            const double mx = (MESH_NODES(1, a) + MESH_NODES(1, b)) / 2;
            const double my = (MESH_NODES(2, a) + MESH_NODES(2, b)) / 2;
            if (!pixel_of(mx, my, pm)) continue;
            ++looked;
            EXPECT_TRUE(near(pm, colour))
                << "edge " << i << " (" << a << ", " << b << ") colour " << std::hex << colour;
        }
        return looked;
    }

    // Points well inside each tool's polygon and outside every element show the tool's fill.
    int expect_tool_fills(bool mirrored) const {
        int looked = 0;
        const MachineModel& m = MACHINE_MODEL;
        for (int t = 1; t <= m.TOOL_COUNT; ++t) {
            const int kind = m.TOOL_LOADING.kind(t);
            const RgbWord fill = kind == 10 ? 0xFFEEFF : kind == 9 ? 0xFFEECC : 0x808080;
            QPolygonF tool;
            for (int j = 1; j <= m.TOOL_POINT_COUNT(t); ++j) {
                QPoint p;
                pixel_of(m.TOOL_POINTS(j, t).x, m.TOOL_POINTS(j, t).y, p);
                tool << QPointF(p);
            }
            const QRect box = tool.boundingRect().toRect();
            for (int y = box.top(); y <= box.bottom(); y += 4)
                for (int x = box.left(); x <= box.right(); x += 4) {
                    const QPoint p(x, y);
                    if (!tool.containsPoint(p, Qt::OddEvenFill) || !inside_all(tool, p, 3) ||
                        covered_by_mesh(p))
                        continue;
                    ++looked;
                    EXPECT_EQ(rgb_word(image_.pixel(p)), fill) << "tool " << t << " at " << x << "," << y;
                    if (!mirrored) continue;
                    // The mirror image about x = 0 of the viewport's world window.
                    const WorldPoint w = frame->graphics().viewport_to_world(
                        x - frame->graphics().viewport().x1, y - frame->graphics().viewport().y1);
                    EXPECT_EQ(at(-w.x, w.y), fill) << "mirror of tool " << t;
                }
        }
        return looked;
    }
    static bool inside_all(const QPolygonF& poly, const QPoint& p, int r) {
        for (const QPoint d : {QPoint(r, 0), QPoint(-r, 0), QPoint(0, r), QPoint(0, -r)})
            if (!poly.containsPoint(p + d, Qt::OddEvenFill)) return false;
        return true;
    }
    // Whether a pixel lies within 3 pixels of an element's pixel polygon.
    bool covered_by_mesh(const QPoint& p) const {
        if (element_pixels_.empty()) {
            for (int e = 1; e <= MESH_COUNTS(MESH_ELEMENT_COUNT); ++e) {
                QPolygonF poly;
                for (int k = 1; k <= 4; ++k) {
                    QPoint q;
                    pixel_of(MESH_NODES(1, MESH_ELEMENTS(k, e)), MESH_NODES(2, MESH_ELEMENTS(k, e)), q);
                    poly << QPointF(q);
                }
                element_pixels_.push_back(poly.boundingRect().adjusted(-3, -3, 3, 3));
            }
        }
        return std::any_of(element_pixels_.begin(), element_pixels_.end(),
                           [&](const QRectF& r) { return r.contains(p); });
    }

    // The background, the caption and the scale bar at the lower edge of the world window.
    void expect_frame_of_the_picture() const {
        const double xmin = WORLD_WINDOW(RECT_X1), ymin = WORLD_WINDOW(RECT_Y1);
        const double w = WORLD_WINDOW(RECT_X2) - xmin, h = WORLD_WINDOW(RECT_Y2) - ymin;
        EXPECT_EQ(at(xmin + 0.98 * w, ymin + 0.97 * h), kWhite); // upper right corner
        EXPECT_EQ(at(xmin + 0.5 * w, ymin + 0.005 * h), kWhite); // lower edge between bar and caption
        double length = 0;
        std::string label;
        ASSERT_TRUE(scale_bar(w, h, length, label));
        EXPECT_EQ(at(xmin + f32(0.09) * w + length / 2, ymin + 0.0155 * h), kBarColour) << label;
        // The caption: dark text in its band.
        int dark = 0;
        for (double x = xmin + 0.7 * w; x < xmin + 0.98 * w; x += w / 600)
            for (double y = ymin + 0.005 * h; y < ymin + 0.02 * h; y += h / 600)
                dark += (at(x, y) & 0xC0C0C0) == kBlack;
        EXPECT_GT(dark, 20);
    }

    void check_picture(const std::string& name, bool mirrored) {
        save_pictures(name);
        EXPECT_GT(expect_element_fills(mirrored), 20) << name;
        EXPECT_GT(expect_boundary_edges(), 20) << name;
        if (MACHINE_MODEL.TOOL_COUNT > 0) {
            EXPECT_GT(expect_tool_fills(mirrored), 0) << name;
        }
        expect_frame_of_the_picture();
    }

    void check_plain_and_mirrored(const std::string& name);

    QImage image_;
    mutable std::vector<QRectF> element_pixels_;
};

// The block-model task meshed by the block mesher through the menu command; also in the full
// symmetric view.
TEST_F(MeshDisplay, BlockModelTaskMeshesAndShows) {
    build_block_task();
    const BlockModel& bm = BLOCK_MODEL;
    generate_mesh();
    EXPECT_TRUE(fs::exists(JOB_BASE_NAME + ".msh"));
    check_picture("generate_mesh_block_model", false);
    const auto colour_of_block = [&](int k) {
        return MATERIAL_COLOURS[element_colour_entry(bm.BLOCK_ATTRIBUTES.material_index(k))];
    };
    EXPECT_EQ(at(6.25, 0.385), colour_of_block(3)); // lower sheet, inside an element
    EXPECT_EQ(at(0.4, -9.0), colour_of_block(1));   // lower electrode
    EXPECT_NE(colour_of_block(3), colour_of_block(1));

    RESULT_VIEW_STATE.full_symmetry = 1;
    show_mesh();
    check_picture("generate_mesh_block_model_mirrored", true);
    EXPECT_EQ(at(-6.25, 0.385), colour_of_block(3));
    EXPECT_EQ(at(-0.4, 11.0), colour_of_block(7));
}

// What the screen shows while a mesher runs, although the command holds the window thread all that
// time: the window is painted with "Please wait..." before either mesher starts.
class PaintWatch : public QObject {
  public:
    explicit PaintWatch(Frame& frame) : frame_(frame) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && shows_notice()) ++notice_paints;
        return false;
    }
    // The navy "Please wait..." in the picture.
    bool shows_notice() const {
        const QImage image = frame_.graphics().image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (rgb_word(image.pixel(x, y)) == kNoticeColour) return true;
        return false;
    }
    static constexpr RgbWord kNoticeColour = 0x880000; // (0, 0, 136)
    int notice_paints = 0;

  private:
    Frame& frame_;
};

PaintWatch* g_watch = nullptr;
int g_paints_when_meshing = -1;

// In place of the meshers: each notes what the screen had shown by then, and fails.
void watched_contour_mesher(const char*, const int32_t*, int32_t* status, const int32_t*, const double*) {
    g_paints_when_meshing = g_watch->notice_paints;
    *status = -100;
}
void watched_block_mesher(int32_t* status, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                          const int32_t*, const double*, const double*, const double*, int32_t* nodes,
                          int32_t* elements, int32_t* edges, double*, int32_t*, int32_t*, double*,
                          const double*) {
    g_paints_when_meshing = g_watch->notice_paints;
    *status = -101;
    *nodes = *elements = *edges = 0;
}

TEST_F(MeshDisplay, PleaseWaitIsOnTheScreenWhileAMesherRuns) {
    for (const bool blocks : {false, true}) {
        SCOPED_TRACE(blocks ? "block mesher" : "contour mesher");
        if (blocks) {
            build_block_task();
        } else {
            open_job(standard_task_name(1));
            fs::remove(JOB_BASE_NAME + ".msh"); // a job without its mesh: no question before the mesher
        }
        PaintWatch watch(*frame);
        g_watch = &watch;
        frame->graphics_window()->installEventFilter(&watch);
        const MeshDriverEntries real = mesh_driver_entries();
        mesh_driver_entries().qmeshing = watched_contour_mesher;
        mesh_driver_entries().meshing = watched_block_mesher;
        user->answer_box(BoxAnswer::Ok); // the mesher's failure
        g_paints_when_meshing = -1;
        EXPECT_TRUE(press_menu(*frame, "Mesh > Generate Mesh"));
        mesh_driver_entries() = real;
        frame->graphics_window()->removeEventFilter(&watch);
        g_watch = nullptr;
        EXPECT_GE(g_paints_when_meshing, 1);
        EXPECT_EQ(user->pending(), 0u);
        process_events();
    }
}

// The mesh of a job shown plain and then in the full symmetric view: the fit takes in the mirror
// image, every item is drawn at (-x, y) too, no boundary edge is drawn along the symmetry line, and
// the mesh and the tools stay as they were.
void MeshDisplay::check_plain_and_mirrored(const std::string& name) {
    ASSERT_EQ(MODEL_HEADER.SYMMETRY_LINES, 1);
    check_picture(name, false);
    RESULT_VIEW_STATE.full_symmetry = 1;
    const auto nodes = MESH_NODES;
    const auto tools = MACHINE_MODEL.TOOL_POINTS;
    show_mesh();
    EXPECT_LT(WORLD_WINDOW(RECT_X1), -MACHINE_MODEL.TOOL_POINTS(1, 1).x);
    EXPECT_EQ(std::memcmp(&nodes, &MESH_NODES, sizeof nodes), 0);
    EXPECT_EQ(std::memcmp(&tools, &MACHINE_MODEL.TOOL_POINTS, sizeof tools), 0);
    check_picture(name + "_mirrored", true);
    int on_axis = 0;
    for (int i = 1; i <= MESH_COUNTS(MESH_BOUNDARY_COUNT); ++i) {
        const int a = MESH_BOUNDARY(1, i), b = MESH_BOUNDARY(2, i);
        if (std::fabs(MESH_NODES(1, a)) > 1e-6 || std::fabs(MESH_NODES(1, b)) > 1e-6) continue;
        QPoint pa, pb;
        pixel_of(0, MESH_NODES(2, a), pa);
        pixel_of(0, MESH_NODES(2, b), pb);
        if (std::abs(pa.y() - pb.y()) < 6) continue; // the ends of the horizontal edges meet there
        const int e = MESH_BOUNDARY(3, i);
        ++on_axis;
        const RgbWord c = at(0, (MESH_NODES(2, a) + MESH_NODES(2, b)) / 2);
        EXPECT_TRUE(c == ELEMENT_COLOUR(e) || c == kMeshLine || c == kMeshLineOnSilver)
            << "axis edge " << i << ": " << std::hex << c;
    }
    EXPECT_GT(on_axis, 5);
}

// Generate Mesh on a standard job: the contour mesher's new mesh with its contact codes is shown.
TEST_F(MeshDisplay, GenerateMeshShowsTheNewMeshOfAStandardJob) {
    const std::string job = standard_task_name(2);
    open_job(job.c_str());
    MESH_COUNTS.fill(0); // what is shown is the new mesh
    generate_mesh();
    check_plain_and_mirrored("generate_mesh_" + job);
}

// Each standard job of Work as the program shows it once it is open: the mesh of its mesh file with
// the contact state of FORMING. (The contour mesher takes seconds per job in the sanitizer build, so
// only one job is meshed anew above; run under xvfb-run, this binary shows all of them on a screen.)
class StandardJob : public MeshDisplay, public ::testing::WithParamInterface<int> {};

TEST_P(StandardJob, ShowsPlainAndMirrored) {
    const std::string job = standard_task_name(GetParam());
    open_job(job.c_str());
    ASSERT_GT(MESH_COUNTS(MESH_ELEMENT_COUNT), 0);
    int flag = 0;
    ASSERT_EQ(EVALUATE_CONTACT(flag), 1);
    show_mesh();
    check_plain_and_mirrored("mesh_" + job);
}

INSTANTIATE_TEST_SUITE_P(Work, StandardJob, ::testing::Range(1, STANDARD_TASK_COUNT + 1),
                         [](const auto& info) { return "Task" + std::to_string(info.param); });

} // namespace
} // namespace kv::test
