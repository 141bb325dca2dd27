// Items, nodes and the editing of layouts.
#include "model/datafile_layout.h"

#include "equipment/machine_db_file.h"

#include <utility>

namespace kv {

// ---------------------------------------------------------------- items and nodes

double to_file_units(FileUnit unit, double value, WeldTaskModel& model, const LoopIndex& at) {
    const MachineModel& mm = model.MACHINE_MODEL;
    const double newtons =
        mm.MACHINE_SETTINGS(MS_FORCE_UNIT) == FORCE_UNIT_POUND ? NEWTONS_PER_POUND : 1000.0;
    switch (unit) {
    case FileUnit::None:
        return value;
    case FileUnit::Force:
        return value * newtons;
    case FileUnit::ToolForce:
        return mm.TOOL_LOADING.kind(at.tool) == LOADING_BY_FORCE ? value * newtons : value;
    case FileUnit::RangeForce:
        return model.SIM_CONTROL.PROCEDURE_PARAMETERS.second_word == 2 ? value * newtons : value;
    case FileUnit::PulseValue: {
        const int control = mm.MACHINE_SETTINGS(MS_CONTROL_MODE);
        const bool scaled = mm.POWER_SUPPLY(PS_CURRENT_KIND) != SOURCE_CD &&
                            (control == CONTROL_BY_CURRENT || control == CONTROL_BY_POWER);
        return scaled ? value * 1000.0 : value;
    }
    case FileUnit::Capacitance:
        return mm.POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_CD ? value / 1000.0 : value;
    }
    return value;
}

Item Item::integer(IntRef ref) {
    Item it;
    it.type = Type::Int;
    it.int_ref = ref;
    return it;
}

Item Item::real(RealRef ref) {
    Item it;
    it.type = Type::Real;
    it.real_ref = ref;
    return it;
}

Item Item::text(TextRef ref, int length) {
    Item it;
    it.type = Type::Text;
    it.text_ref = ref;
    it.text_length = length;
    return it;
}

Item Item::int_constant(int value) {
    Item it;
    it.type = Type::Int;
    it.source = Source::Constant;
    it.constant = value;
    it.target = Target::Discard;
    return it;
}

Item Item::real_constant(double value) {
    Item it;
    it.type = Type::Real;
    it.source = Source::Constant;
    it.constant = value;
    it.target = Target::NotRead;
    return it;
}

Item Item::running_number(LoopVar index) {
    Item it;
    it.type = Type::Int;
    it.source = Source::Index;
    it.source_index = index;
    it.target = Target::Discard;
    return it;
}

Item Item::file_value(IntValue value) {
    Item it;
    it.type = Type::Int;
    it.source = Source::Computed;
    it.computed_int = value;
    it.target = Target::Discard;
    return it;
}

Item Item::file_value(RealValue value) {
    Item it;
    it.type = Type::Real;
    it.source = Source::Computed;
    it.computed_real = value;
    it.target = Target::Discard;
    return it;
}

Item Item::in_file_units(FileUnit u) const {
    Item it = *this;
    it.unit = u;
    return it;
}

Item Item::written_as(double value) const {
    Item it = *this;
    it.source = Source::Constant;
    it.constant = value;
    return it;
}

Item Item::written_from(RealRef ref) const {
    Item it = *this;
    it.write_real = ref;
    return it;
}

Item Item::within(int low, int high) const {
    Item it = *this;
    it.checked = true;
    it.lo = low;
    it.hi = high;
    return it;
}

Item Item::not_read() const {
    Item it = *this;
    it.target = Target::NotRead;
    return it;
}

Item Item::file_label() const {
    Item it = *this;
    it.label = true;
    return it;
}

Item Item::index_word(LoopVar source, LoopVar target, int low, int high) {
    Item it;
    it.type = Type::Int;
    it.source = Source::Index;
    it.source_index = source;
    it.target = Target::Index;
    it.target_index = target;
    it.checked = true;
    it.lo = low;
    it.hi = high;
    return it;
}

Count count_of(IntRef ref, int capacity) {
    return Count{ref, 0, capacity};
}
Count fixed_count(int n) {
    return Count{nullptr, n, n};
}

Node record(int number, std::string_view format, std::vector<Item> items, TextForm form) {
    Node n;
    n.kind = Node::Kind::Record;
    n.record.number = number;
    n.record.format = cached_format(format);
    n.record.form = form;
    n.record.items = std::move(items);
    return n;
}

Node group_record(int number, std::string_view format, std::vector<Item> prefix, Group group) {
    Node n = record(number, format, std::move(prefix));
    n.record.group = std::move(group);
    return n;
}

Node loop(LoopVar var, Count count, std::vector<Node> body) {
    Node n;
    n.kind = Node::Kind::Loop;
    n.var = var;
    n.count = count;
    n.body = std::move(body);
    return n;
}

Node loop_over(LoopVar var, std::vector<int> indices, std::vector<Node> body) {
    Node n;
    n.kind = Node::Kind::Loop;
    n.var = var;
    n.indices = std::move(indices);
    n.body = std::move(body);
    return n;
}

Node branch(Condition condition, std::vector<Node> body, std::vector<Node> otherwise) {
    Node n;
    n.kind = Node::Kind::Branch;
    n.condition = condition;
    n.body = std::move(body);
    n.otherwise = std::move(otherwise);
    return n;
}

Node derive(Derivation derivation) {
    Node n;
    n.kind = Node::Kind::Derive;
    n.derivation = derivation;
    return n;
}

Node end_may_follow() {
    Node n;
    n.kind = Node::Kind::EndMayFollow;
    return n;
}

namespace {

bool is_record(const Node& n, int number) {
    return n.kind == Node::Kind::Record && n.record.number == number;
}
bool has_key(const Node& n, int key) {
    return n.key == key;
}

// The list that holds the node that `match` accepts and its position in it.
bool locate(std::vector<Node>& nodes, int wanted, bool (*match)(const Node&, int), std::vector<Node>*& list,
            std::size_t& at) {
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        Node& n = nodes[k];
        if (match(n, wanted)) {
            list = &nodes;
            at = k;
            return true;
        }
        if (locate(n.body, wanted, match, list, at) || locate(n.otherwise, wanted, match, list, at))
            return true;
    }
    return false;
}

bool locate(std::vector<Node>& nodes, int number, std::vector<Node>*& list, std::size_t& at) {
    return locate(nodes, number, is_record, list, at);
}

} // namespace

Node* find_record(Layout& layout, int number) {
    std::vector<Node>* list = nullptr;
    std::size_t at = 0;
    return locate(layout, number, list, at) ? &(*list)[at] : nullptr;
}

bool replace_record(Layout& layout, int number, Node replacement) {
    Node* n = find_record(layout, number);
    if (!n) return false;
    *n = std::move(replacement);
    return true;
}

bool remove_record(Layout& layout, int number) {
    std::vector<Node>* list = nullptr;
    std::size_t at = 0;
    if (!locate(layout, number, list, at)) return false;
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

bool insert_after(Layout& layout, int number, Node node) {
    std::vector<Node>* list = nullptr;
    std::size_t at = 0;
    if (!locate(layout, number, list, at)) return false;
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(at + 1), std::move(node));
    return true;
}

bool keep_items(Layout& layout, int number, std::size_t n, std::string_view format) {
    Node* r = find_record(layout, number);
    if (r == nullptr || n > r->record.items.size()) return false;
    r->record.items.resize(n);
    if (!format.empty()) r->record.format = cached_format(format);
    return true;
}

bool drop_item(Layout& layout, int number, std::size_t k, int written) {
    Node* r = find_record(layout, number);
    if (r == nullptr || k >= r->record.items.size()) return false;
    Item& it = r->record.items[k];
    if (it.type == Item::Type::Real) {
        it = Item::real_constant(written);
        it.target = Item::Target::Discard;
    } else {
        it = Item::int_constant(written);
    }
    return true;
}

namespace {

Node* loop_holding(std::vector<Node>& nodes, int number) {
    for (Node& n : nodes) {
        if (n.kind == Node::Kind::Loop && n.body.size() == 1 && is_record(n.body.front(), number)) return &n;
        if (Node* inner = loop_holding(n.body, number)) return inner;
        if (Node* inner = loop_holding(n.otherwise, number)) return inner;
    }
    return nullptr;
}

} // namespace

bool write_points_whole(Layout& layout, int number) {
    Node* n = loop_holding(layout, number);
    if (n == nullptr) return false;
    n->written_whole = true;
    return true;
}

Node keyed(int key, Node node) {
    node.key = key;
    return node;
}

Node* find_node(Layout& layout, int key) {
    std::vector<Node>* list = nullptr;
    std::size_t at = 0;
    if (key == 0 || !locate(layout, key, has_key, list, at)) return nullptr;
    return &(*list)[at];
}

bool replace_node(Layout& layout, int key, Node replacement) {
    std::vector<Node>* list = nullptr;
    std::size_t at = 0;
    if (key == 0 || !locate(layout, key, has_key, list, at)) return false;
    replacement.key = key;
    (*list)[at] = std::move(replacement);
    return true;
}

bool remove_node(Layout& layout, int key) {
    std::vector<Node>* list = nullptr;
    std::size_t at = 0;
    if (key == 0 || !locate(layout, key, has_key, list, at)) return false;
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

} // namespace kv
