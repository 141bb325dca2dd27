#pragma once
// What every reader and writer of the job's result files shares: the data-version thresholds, the
// number layout of the text files, the open result files of a view, the damaged-file handling and the
// drawing hooks that the program sets.
#include "platform/ask/ask.h"
#include "platform/records/binary_io.h"
#include "platform/records/f32.h"
#include "platform/records/text_io.h"
#include "platform/system/host_slot.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kv {

// Data versions at which the result files changed, as single-precision values widened to double.
inline constexpr double RESULTS_V2_95 = f32(2.95);
inline constexpr double RESULTS_V4_8 = f32(4.8);
inline constexpr double RESULTS_V4_82 = f32(4.82);
inline constexpr double RESULTS_V4_89 = f32(4.89); // step and state files are binary above it
inline constexpr double RESULTS_V4_93 = f32(4.93);
inline constexpr double RESULTS_V6_7 = f32(6.7);
inline constexpr double RESULTS_V7_99 = f32(7.99);
inline constexpr double RESULTS_V8_1 = f32(8.1);
inline constexpr double RESULTS_V8_32 = f32(8.32);
inline constexpr double RESULTS_V9_671 = f32(9.671);
inline constexpr double RESULTS_V9_69 = f32(9.69);

// Outcome of reading one item or one step of a result file.
enum ResultReadOutcome : int { READ_DONE = 0, READ_END = 1, READ_DAMAGED = 2 };

// Time the readers wait for a file that the engine holds locked, ms.
inline constexpr int RESULT_LOCK_WAIT_MS = 2000;

// Text records of the result files: numbers separated by blanks, `per_line` to a record, CR LF after
// each record; an empty list writes one empty record. Reals in the shortest form that reads back to
// the same double.
void append_reals(std::string& out, std::span<const double> values, int per_line = 6);
void append_ints(std::string& out, std::span<const int> values, int per_line = 12);
// One real in the shortest exact form ("1500", "0.1", "1e-07").
std::string real_text(double v);
// Writes `bytes` whole to `path` and renames it into place (`mode` Replace or ReplaceUnsynced). IO_OK or
// IO_WRITE / IO_LOCKED.
int write_file_whole(const std::string& path, std::string_view bytes, int wait_ms = RESULT_LOCK_WAIT_MS,
                     SafeOutputFile::Mode mode = SafeOutputFile::Mode::Replace);

// An open result file of the job: text or binary by the data version, read from memory. rewind()
// starts again at the first record; position() and seek() return to a place between two records that
// was passed before (the start of a saved step).
class ResultFile {
  public:
    // The records read from the start: a place between two records of this opening of the file.
    struct Position {
        int records = 0;
        bool operator==(const Position&) const = default;
    };

    int open(const std::string& path, bool binary, int wait_ms = RESULT_LOCK_WAIT_MS); // IO_OK, IO_OPEN, ...
    void assign(std::string bytes, bool binary);
    void close();
    void rewind();
    Position position() const;
    // Moves to `p`, from the start of the file. False (and at the start) when the file holds fewer
    // whole records than `p` names or is not open.
    bool seek(Position p);
    // Changes with every open, assign and close: positions belong to one opening.
    uint64_t generation() const { return generation_; }
    bool is_open() const { return open_; }
    bool binary() const { return binary_; }
    // The data version whose layout the file is read in: the job's version unless the display found
    // the file in an older layout (a temperature file without its nugget record). Cleared by open and close.
    void set_layout_version(double v) { layout_version_ = v; }
    double layout_version(double job_version) const {
        return layout_version_ > 0.0 ? layout_version_ : job_version;
    }
    TextReader& text() { return text_; }
    RecordReader& records() { return records_; }

  private:
    std::string bytes_;
    uint64_t generation_ = 0;
    bool open_ = false;
    bool binary_ = false;
    double layout_version_ = 0.0;
    TextReader text_;
    RecordReader records_;
};

} // namespace kv

// The two open result files of the current view: the file of the displayed quantity and the deformed
// geometry that goes with it (members of the result view state).
extern kv::ResultFile FIELD_FILE;
extern kv::ResultFile GEOMETRY_FILE;
// Which of several values per node the step and residual readers keep: 0 effective, 1 X, 2 Y, 3 XY or
// ring, -1 the one value of files that hold one per node.
extern int32_t FIELD_COMPONENT;
// 1 while the report of a simulation loads and draws its parts.
extern int32_t REPORT_IN_PROGRESS;

namespace kv {

// The drawing of the result view that the loaders call: the views implement it.
class ResultDrawingHost {
  public:
    virtual ~ResultDrawingHost() = default;
    virtual void draw_result_panel(double time) = 0; // DRAW_RESULT_PANEL
    virtual void draw_result_field() = 0;            // DRAW_RESULT_FIELD
};
// The loaders without the views: nothing is drawn.
class HeadlessResultDrawingHost : public ResultDrawingHost {
  public:
    void draw_result_panel(double) override {}
    void draw_result_field() override {}
};
HostSlot<ResultDrawingHost>& result_drawing_slot();
inline ResultDrawingHost& result_drawing_host() {
    return result_drawing_slot().get();
}

// The screen of a damaged result: the program's shell implements it.
class ResultScreenHost {
  public:
    virtual ~ResultScreenHost() = default;
    virtual void clear_screen() = 0; // MENU_CLEAR_SCREEN
};
// The loaders without the shell: the screen stays as it is.
class HeadlessResultScreenHost : public ResultScreenHost {
  public:
    void clear_screen() override {}
};
HostSlot<ResultScreenHost>& result_screen_slot();
inline ResultScreenHost& result_screen_host() {
    return result_screen_slot().get();
}

// The damaged-file handling of the result loaders: the box "Results Display Error" while messages are
// enabled, DISPLAY_STATUS -1 and, with messages enabled below display mode 100, the screen cleared.
void report_damaged_result();
// The box alone (while messages are enabled), for a caller that still shows what it read before the
// damage.
void show_damaged_result_message();
// The box whatever MESSAGES_ENABLED says (a view's own files that cannot be opened, a damaged step of
// an animation), with the caption of the caller.
void show_damaged_result_box(const char* caption = "Results Display Error");
// The box "Result file does not exist!" with the caption "Open File: " and the file name, with the
// icon the caller's message asks for.
void report_missing_result(const std::string& path, BoxIcon icon = BoxIcon::Warning);
// Draws the view of the state in memory: the panel below display mode 100, then the field.
void draw_result_view();

} // namespace kv
