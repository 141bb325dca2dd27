#pragma once
// Data-file layouts as tables. A layout is a tree of nodes: records (numbered, each a list of items
// bound to model storage, with an optional repeated group of items), loops over objects, tools,
// materials and so on, branches, and the derivations a reader makes at given places. One layout
// serves the writer and the reader of both forms of a data file:
// - text: every record starts on a new line and is written with its Fortran format (format reversion
//   puts each group of a repeated record on a line of its own); it is read list-directed, or by
//   columns for the two text forms of records that carry a name;
// - binary: one framed record per layout record, 4 bytes per integer, 8 per double, n per text.
// Layouts of other versions are built from the current one by replacing, removing or inserting
// records (replace_record(), remove_record(), insert_after()).
//
// Every count that a loop or a group runs over is checked against its capacity before it is used,
// and items that hold an index are checked against their range when read: a file beyond them is
// refused with IO_CAPACITY, and a writer never walks outside the storage either.
#include "model/weld_task_model.h"
#include "platform/records/binary_io.h"
#include "platform/records/format.h"
#include "platform/records/text_io.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The indices of the loops around a record, 1-based; 0 outside their loop.
struct LoopIndex {
    int object = 0;
    int block = 0;
    int corner = 0;
    int tool_pass = 0; // the pass over the tools, 1 .. TOOL_COUNT
    int tool = 0;      // the tool the pass stores into: the tool number of the pass's first record
    int pulse = 0;
    int point = 0;
    int material = 0;
    int curve = 0; // position in the file order of the property curves, 1 .. 10
    int sheet = 0;
    int entry = 0; // entries of lists (interface ids, workpieces, force steps)
};
using LoopVar = int LoopIndex::*;

using IntRef = int32_t& (*)(WeldTaskModel&, const LoopIndex&);
using RealRef = double& (*)(WeldTaskModel&, const LoopIndex&);
using TextRef = std::string& (*)(WeldTaskModel&, const LoopIndex&);
using Condition = bool (*)(WeldTaskModel&, const LoopIndex&);
using Derivation = void (*)(WeldTaskModel&, const LoopIndex&);
// A value the writer computes for the file from the model and the loop indices, leaving the model
// as it is (a value an older layout holds where the model has none, or holds differently).
using IntValue = int32_t (*)(WeldTaskModel&, const LoopIndex&);
using RealValue = double (*)(WeldTaskModel&, const LoopIndex&);

// How a value is held in the file when it differs from the model's unit.
enum class FileUnit : uint8_t {
    None,
    Force,       // newtons: x 1000 from kN, x 4.4492 from pounds (by the force unit of MACHINE_SETTINGS)
    ToolForce,   // Force for a tool loaded by force (the tool of the loop), else as held
    RangeForce,  // Force when the second-parameter word of PROCEDURE_PARAMETERS is 2, else as held
    PulseValue,  // x 1000 when the current kind is not 2 and the control mode is 1 or 3
    Capacitance, // / 1000 when the current kind is 2 (the first supply value then holds mF)
};

// The file value of a model value (the writer's conversion).
double to_file_units(FileUnit unit, double value, WeldTaskModel& model, const LoopIndex& at);

// One value of a record.
struct Item {
    enum class Type : uint8_t { Int, Real, Text };
    enum class Source : uint8_t { Storage, Constant, Index, Computed }; // what the writer writes
    enum class Target : uint8_t { Storage, Discard, NotRead, Index };   // what the reader does with it

    Type type = Type::Int;
    IntRef int_ref = nullptr;
    RealRef real_ref = nullptr;
    TextRef text_ref = nullptr;
    int text_length = 0; // characters of a text item
    FileUnit unit = FileUnit::None;
    Source source = Source::Storage;
    double constant = 0.0;             // Source::Constant
    LoopVar source_index = nullptr;    // Source::Index
    RealRef write_real = nullptr;      // the writer takes a real from here instead of real_ref
    IntValue computed_int = nullptr;   // Source::Computed, an integer item
    RealValue computed_real = nullptr; // Source::Computed, a real item
    Target target = Target::Storage;
    LoopVar target_index = nullptr; // Target::Index; the writer sets it to the value it writes
    bool checked = false;           // the value read must lie in lo .. hi
    int lo = 0;
    int hi = 0;
    bool label = false; // the writer writes its version label here, when it is given one

    static Item integer(IntRef ref);
    static Item real(RealRef ref);
    static Item text(TextRef ref, int length);
    static Item int_constant(int value);       // written as the value, read and discarded
    static Item real_constant(double value);   // written as the value, not read
    static Item running_number(LoopVar index); // written as the loop index, read and discarded
    // Written as the value computed for the file, read and discarded: the model is not changed by
    // writing it, and a reader of the layout takes nothing from it.
    static Item file_value(IntValue value);
    static Item file_value(RealValue value);

    Item in_file_units(FileUnit u) const;
    Item written_as(double value) const; // a stored value that the writer writes as a constant
    Item written_from(RealRef ref) const;
    Item within(int low, int high) const; // a read value outside low .. high refuses the file
    Item not_read() const;
    // The version item of the first record: a writer given a label writes the label in its place.
    Item file_label() const;
    // The value read (range-checked) becomes the loop index `target` for the rest of the pass; the
    // writer writes the index `source` and sets `target` to it. Ends its record.
    static Item index_word(LoopVar source, LoopVar target, int low, int high);
};

// How the text form of a record is read.
enum class TextForm : uint8_t {
    List,          // list-directed: numbers separated by blanks or commas, over as many lines as needed
    Line,          // one text item: the first characters of the line, padded with blanks
    NumberAndName, // columns 1 to 4 an integer, 5 to 8 skipped, then the text item
};

// The number of repetitions of a loop or a group: a stored count, or a fixed number.
struct Count {
    IntRef ref = nullptr;
    int fixed = 0;
    int capacity = 0;
};
Count count_of(IntRef ref, int capacity);
Count fixed_count(int n);

struct Group {
    Count count;
    LoopVar var = nullptr;
    std::vector<Item> items;
};

struct Record {
    int number = 0;
    Format format = cached_format("(I6)");
    TextForm form = TextForm::List;
    std::vector<Item> items; // before the group
    std::optional<Group> group;
};

struct Node {
    enum class Kind : uint8_t { Record, Loop, Branch, Derive, EndMayFollow };
    Kind kind = Kind::Record;
    Record record;                   // Record
    LoopVar var = nullptr;           // Loop
    Count count;                     // Loop
    Condition condition = nullptr;   // Branch
    std::vector<Node> body;          // Loop, Branch (when the condition holds)
    std::vector<Node> otherwise;     // Branch
    Derivation derivation = nullptr; // Derive (reading only)
    std::vector<int> indices;        // Loop over a list: the values the loop index takes, in order
    int key = 0;                     // names a node that is not a record for the editing routines; 0 none
    // Loop: a list read one record per point that the writer writes in one write, one point a line
    // and one empty line when the list is empty; a reader passes over that line.
    bool written_whole = false;
};
using Layout = std::vector<Node>;

Node record(int number, std::string_view format, std::vector<Item> items, TextForm form = TextForm::List);
Node group_record(int number, std::string_view format, std::vector<Item> prefix, Group group);
Node loop(LoopVar var, Count count, std::vector<Node> body);
// A loop whose index takes the listed values in turn (for example the property curves a version
// carries, in its file order).
Node loop_over(LoopVar var, std::vector<int> indices, std::vector<Node> body);
Node branch(Condition condition, std::vector<Node> body, std::vector<Node> otherwise = {});
Node derive(Derivation derivation);
// From here on the file may end: the records after this node are then left as they were.
Node end_may_follow();

// Editing a layout by record number (searched through loops and branches). False when the record
// is not in the layout.
Node* find_record(Layout& layout, int number);
bool replace_record(Layout& layout, int number, Node replacement);
bool remove_record(Layout& layout, int number);
bool insert_after(Layout& layout, int number, Node node);
// A record cut to its first `n` items (the rest not in the file), with a new format when one is given.
bool keep_items(Layout& layout, int number, std::size_t n, std::string_view format = {});
// Item `k` (0-based) of a record becomes a value the file holds and the reader drops, of the item's
// type (an integer or a real); the writer writes `written` there.
bool drop_item(Layout& layout, int number, std::size_t k, int written = 0);
// The loop that holds record `number` alone (one record per point) is written in one write
// (Node::written_whole). False when no such loop holds the record.
bool write_points_whole(Layout& layout, int number);
// The node with the key, so that derivations, ends, loops and branches can be edited like records.
Node keyed(int key, Node node);
Node* find_node(Layout& layout, int key); // nullptr when no node has the key (or the key is 0)
bool replace_node(Layout& layout, int key, Node replacement);
bool remove_node(Layout& layout, int key);

// Writing: IO_OK, IO_CAPACITY (a count of the model beyond its capacity) or, for the text form,
// IO_WRITE (a value too wide for its field, which the file would hold as asterisks that no reader
// takes back); nothing is committed after a failure.
// `label`, when given, is written in place of the items marked file_label().
int write_text_layout(const Layout& layout, WeldTaskModel& model, TextWriter& out,
                      std::optional<double> label = std::nullopt);
int write_binary_layout(const Layout& layout, WeldTaskModel& model, RecordWriter& out,
                        std::optional<double> label = std::nullopt);

// Reading into the model, values in the units of the file. IO_OK (also when the file ends where
// end_may_follow() allows it; `ended_early` then says so), else IO_END (the file ends early),
// IO_BAD, IO_SHORT or IO_CAPACITY; the model keeps what was read before the failure.
struct ReadOutcome {
    int status = IO_OK;
    int record = 0; // number of the layout record being read when the reading stopped
    bool ended_early = false;
    // Text form: a record took values from a line beyond the lines its format writes, as when the file
    // has a shorter record of another layout there (the read may then have gone on from wrong lines).
    bool borrowed = false;
};
ReadOutcome read_text_layout(const Layout& layout, WeldTaskModel& model, TextReader& in);
ReadOutcome read_binary_layout(const Layout& layout, WeldTaskModel& model, RecordReader& in);

// Compares every item that `read` would have taken from a file written from `written` (whose values
// are taken in file units): empty when all agree, reals within `rel_tol` of their magnitude, else a
// description of the first item that differs. `label` is the writer's label, when it had one.
std::string first_difference(const Layout& layout, WeldTaskModel& written, WeldTaskModel& read,
                             double rel_tol, std::optional<double> label = std::nullopt);

} // namespace kv

// Bindings of items to the model, for layout tables: `M` is the model, `X` the loop index.
#define KV_INT(expr)                                                                                         \
    ::kv::Item::integer([]([[maybe_unused]] ::kv::WeldTaskModel& M,                                          \
                           [[maybe_unused]] const ::kv::LoopIndex& X) -> int32_t& { return (expr); })
#define KV_REAL(expr)                                                                                        \
    ::kv::Item::real([]([[maybe_unused]] ::kv::WeldTaskModel& M,                                             \
                        [[maybe_unused]] const ::kv::LoopIndex& X) -> double& { return (expr); })
#define KV_TEXT(length, expr)                                                                                \
    ::kv::Item::text([]([[maybe_unused]] ::kv::WeldTaskModel& M,                                             \
                        [[maybe_unused]] const ::kv::LoopIndex& X) -> std::string& { return (expr); },       \
                     (length))
#define KV_COUNT(expr, capacity)                                                                             \
    ::kv::count_of([]([[maybe_unused]] ::kv::WeldTaskModel& M,                                               \
                      [[maybe_unused]] const ::kv::LoopIndex& X) -> int32_t& { return (expr); },             \
                   (capacity))
#define KV_WHEN(expr)                                                                                        \
    []([[maybe_unused]] ::kv::WeldTaskModel& M, [[maybe_unused]] const ::kv::LoopIndex& X) -> bool {         \
        return (expr);                                                                                       \
    }
#define KV_FILE_INT(expr)                                                                                    \
    ::kv::Item::file_value(                                                                                  \
        ::kv::IntValue{[]([[maybe_unused]] ::kv::WeldTaskModel& M,                                           \
                          [[maybe_unused]] const ::kv::LoopIndex& X) -> int32_t { return (expr); }})
#define KV_FILE_REAL(expr)                                                                                   \
    ::kv::Item::file_value(                                                                                  \
        ::kv::RealValue{[]([[maybe_unused]] ::kv::WeldTaskModel& M,                                          \
                           [[maybe_unused]] const ::kv::LoopIndex& X) -> double { return (expr); }})
