#pragma once
// What the readers of the layouts before 6.0 read that the model does not hold: one current profile
// and one pair of pulse times for the whole weld schedule (spread over the pulses after the read), and
// the contact settings of each interface entry of the layouts 4.82 and older. They belong to one read:
// every read starts with them empty, so that nothing passes from one file into the next, and a file
// without a profile or without pulse times leaves the pulses as they were.
#include "equipment/equipment_db.h"
#include "model/datafile_layout.h"
#include "model/weld_task_model.h"

#include <cstdint>
#include <string>

namespace kv {

inline constexpr int OLD_PROFILE_CAPACITY = 50;
// The contact entries of these layouts index the per-material arrays by the entry number.
inline constexpr int OLD_CONTACT_ENTRY_CAPACITY = MATERIAL_CAPACITY;

struct OldLayoutScratch {
    int32_t profile_count = 0; // points of the profile; at most 50
    Array1<TablePoint, OLD_PROFILE_CAPACITY> profile{
        "OldLayoutScratch.profile"}; // (time ms, value) in the file's units
    bool profile_read = false;       // the file carries a profile
    double pulse_weld_time = 0.0;
    double pulse_cool_time = 0.0;
    bool pulse_times_read = false; // the file carries the pulse times
    struct {
        Array1<int32_t, OLD_CONTACT_ENTRY_CAPACITY> kind{"OldLayoutScratch.kind"}; // kind word of entry k
        Array1<int32_t, OLD_CONTACT_ENTRY_CAPACITY> table_count{
            "OldLayoutScratch.table_count"}; // points of its table, at most 50
        Array2<TablePoint, OLD_PROFILE_CAPACITY, OLD_CONTACT_ENTRY_CAPACITY> table{
            "OldLayoutScratch.table"}; // (j, k)
        Array1<int32_t, OLD_CONTACT_ENTRY_CAPACITY> word{"OldLayoutScratch.word"};
        Array1<double, OLD_CONTACT_ENTRY_CAPACITY> value{"OldLayoutScratch.value"};
    } contact;
    std::string dropped_name; // the names of the contact entries, read and not kept
};

// The scratch area of the read in progress (or of the last read, until the next one starts).
OldLayoutScratch& old_layout_scratch();

// Layout nodes: the first node of every layout before 6.0 (the scratch area emptied), and the marks
// that the profile and the pulse times were read.
Node fresh_scratch();
Node profile_was_read();
Node pulse_times_were_read();

// After the read: for p = 1 .. POWER_SUPPLY(1) every pulse takes the profile (count and points) when the
// file carried one, and the weld and cool time when it carried them.
void spread_profile(WeldTaskModel& model);
// After the read of the layouts without pulse count: one pulse, which takes the profile when the
// file carried one.
void profile_into_pulse_one(WeldTaskModel& model);

} // namespace kv
