// The coatings of the model: the hosts of every coating, the values only some kinds use, the automatic
// squeeze-out temperatures, and the carrier of a coating.
#include "workspace/thin_layers.h"

#include "workspace/object_relations.h"

#include <algorithm>

namespace {

auto& om() {
    return OBJECT_MODEL;
}

int kind_of(int k) {
    return kv::is_object(k) ? om().OBJECT_KIND(k) : 0;
}

// Rank of a coating host: a workpiece first, then an electrode, then anything else.
int host_rank(int k) {
    if (kind_of(k) == 2) return 0;
    if (kind_of(k) == 1) return 1;
    return 2;
}

double host_solidus(int k) {
    return kv::material_constant(om().OBJECT_MATERIAL_INDEX(k), 2);
}

void find_coating_hosts(int h) {
    auto& host = om().COATING_HOST;
    const int objects = kv::object_count();
    const int n = kv::point_count(h);
    int found = 0, first = 0;
    for (int v = 1; v <= n && found < 2; ++v)
        for (int d = 1; d <= objects && found < 2; ++d) {
            if (d == h || !kv::is_body(d) || om().OBJECT_KIND(d) < 0 || kv::point_count(d) < 1) continue;
            if (!kv::shares_edge(d, h, v)) continue;
            if (found == 0) {
                first = d;
                found = 1;
            } else if (d != first) {
                bool first_leads = host_rank(first) < host_rank(d);
                if (host_rank(first) == host_rank(d)) first_leads = host_solidus(first) > host_solidus(d);
                host(h, 1) = first_leads ? first : d;
                host(h, 2) = first_leads ? d : first;
                found = 2;
            }
        }
    if (found == 1) host(h, 1) = first;
}

void reset_coating_values(int k) {
    om().COATING_HOST(k, 1) = 0;
    om().COATING_HOST(k, 2) = 0;
    om().COATING_SQUEEZE_TEMPS(1, k) = -1.0;
    om().COATING_SQUEEZE_TEMPS(2, k) = -1.0;
}

} // namespace

void ANALYSE_THIN_LAYERS() {
    auto& o = om();
    const int objects = kv::object_count();
    o.COATING_HOST.fill(0);
    for (int h = 1; h <= objects; ++h)
        if (o.OBJECT_KIND(h) == 3 && kv::point_count(h) > 0) find_coating_hosts(h);

    for (int k = 1; k <= objects; ++k) {
        if (o.OBJECT_KIND(k) < 0) {
            o.OBJECT_TEMPERATURE(k) = 20.0;
            reset_coating_values(k);
            continue;
        }
        o.INTERFACE_SIDES(1, k) = 0;
        o.INTERFACE_SIDES(2, k) = 0;
        o.OBJECT_SURFACE(k) = 1.0;
        o.OBJECT_FACTOR(k) = 1.0;
        if (o.OBJECT_KIND(k) == 3 && o.COATING_HOST(k, 1) > 0) {
            // A host that is no electrode, workpiece or coating makes the coating its own host.
            if (kind_of(o.COATING_HOST(k, 1)) <= 0) {
                o.COATING_HOST(k, 1) = k;
                o.COATING_HOST(k, 2) = 0;
            }
        } else {
            reset_coating_values(k);
        }
    }

    const double f1 = o.SQUEEZE_TEMP_FACTORS.f1;
    const double f2 = o.SQUEEZE_TEMP_FACTORS.f2;
    for (int k = 1; k <= objects; ++k) {
        if (o.OBJECT_KIND(k) != 3) continue;
        double& start = o.COATING_SQUEEZE_TEMPS(1, k);
        double& complete = o.COATING_SQUEEZE_TEMPS(2, k);
        if (o.COATING_SQUEEZE_MODE(k) == 0 || (start < 1e-4 && complete < 1e-4)) {
            const double s = kv::material_constant(o.OBJECT_MATERIAL_INDEX(k), 2);
            start = f1 * s;
            complete = std::max(f1 * s, f2 * s);
        } else {
            complete = std::max(start, complete);
        }
    }
}

namespace {

bool is_carrier(int k) {
    return kind_of(k) == 1 || kind_of(k) == 2;
}

// Depth-first through first and second hosts below `node`, which lies `depth` links below the start
// of the search; coatings are followed down to four links, so hosts are looked at down to five.
int search_hosts(int node, int depth) {
    for (int c = 1; c <= 2; ++c) {
        const int h = om().COATING_HOST(node, c);
        if (!kv::is_object(h)) continue;
        if (is_carrier(h)) return h;
        if (kind_of(h) == 3 && depth + 1 <= 4) {
            const int found = search_hosts(h, depth + 1);
            if (found != 0) return found;
        }
    }
    return 0;
}

} // namespace

int FIND_CARRIER(int object) {
    if (!kv::is_object(object) || kind_of(object) != 3) return 0;
    const int a = om().COATING_HOST(object, 1);
    if (!kv::is_object(a)) return 0;
    if (is_carrier(a)) return a;
    if (kind_of(a) != 3) return object;
    const int b = om().COATING_HOST(a, 1);
    if (is_carrier(b)) return b;
    if (!kv::is_object(b) || kind_of(b) != 3) return object;
    const int found = search_hosts(b, 0);
    return found != 0 ? found : object;
}
