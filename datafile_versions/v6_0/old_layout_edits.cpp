#include "datafile_versions/v6_0/old_layout_edits.h"

#include <utility>

namespace kv {

namespace {

std::vector<Node>* holder(std::vector<Node>& nodes, int number, std::size_t& at) {
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        Node& n = nodes[k];
        if (n.kind == Node::Kind::Record && n.record.number == number) {
            at = k;
            return &nodes;
        }
        if (std::vector<Node>* in = holder(n.body, number, at)) return in;
        if (std::vector<Node>* in = holder(n.otherwise, number, at)) return in;
    }
    return nullptr;
}

std::vector<Node>* beside(Layout& layout, int number, int offset, std::size_t& place) {
    std::size_t at = 0;
    std::vector<Node>* list = holder(layout, number, at);
    if (list == nullptr) return nullptr;
    const std::ptrdiff_t p = static_cast<std::ptrdiff_t>(at) + offset;
    if (offset == 0 || p < 0 || p >= static_cast<std::ptrdiff_t>(list->size())) return nullptr;
    place = static_cast<std::size_t>(p);
    return list;
}

} // namespace

bool erase_item(Layout& layout, int number, std::size_t k) {
    Node* r = find_record(layout, number);
    if (r == nullptr || k >= r->record.items.size()) return false;
    r->record.items.erase(r->record.items.begin() + static_cast<std::ptrdiff_t>(k));
    return true;
}

bool replace_item(Layout& layout, int number, std::size_t k, Item item) {
    Node* r = find_record(layout, number);
    if (r == nullptr || k >= r->record.items.size()) return false;
    r->record.items[k] = std::move(item);
    return true;
}

Node* beside_record(Layout& layout, int number, int offset) {
    std::size_t place = 0;
    std::vector<Node>* list = beside(layout, number, offset, place);
    return list ? &(*list)[place] : nullptr;
}

bool remove_beside_record(Layout& layout, int number, int offset) {
    std::size_t place = 0;
    std::vector<Node>* list = beside(layout, number, offset, place);
    if (list == nullptr) return false;
    list->erase(list->begin() + static_cast<std::ptrdiff_t>(place));
    return true;
}

Item written_as_computed(Item item, RealValue value) {
    item.source = Item::Source::Computed;
    item.computed_real = value;
    return item;
}

Item written_as_computed(Item item, IntValue value) {
    item.source = Item::Source::Computed;
    item.computed_int = value;
    return item;
}

} // namespace kv
