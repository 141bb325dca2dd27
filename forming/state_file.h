#pragma once
// The state file <base>.lsg (the latest deformed state: node coordinates, tools and their motion, the
// contact state, node velocities and forces, element strains and stresses, and a block of flow-stress
// values for the other readers) and the contact table <base>.tmp of the initial contact evaluation.
// Both are unformatted sequential files; every file is written whole and renamed into place, so a
// failed write leaves the previous file as it was.
#include <cstdint>

namespace kv::forming {

// Status of a state or contact-table file that could not be written ("Cannot write to result files").
inline constexpr int STATUS_STATE_FILE_WRITE = -110;

// Attempts of a state-file write that fails, and the pause between two attempts.
inline constexpr int STATE_WRITE_ATTEMPTS = 3;
inline constexpr int STATE_WRITE_PAUSE_MS = 100;

// Mode 8 writes the contact table (two contact codes and the contact tool per node); any other mode
// the state file: mode 1 after an increment (press values and element stresses of the increment; the
// reaction forces of force-controlled press tools are first limited to their targets), mode 0 for the
// initial state (press values 0, interface elements carrying the nominal contact pressure). status: 1,
// or -110 when the file could not be written after STATE_WRITE_ATTEMPTS tries.
void WRITE_LSG_FILE(int32_t mode, const char* base, int32_t& status);

// Called after every state-file write of mode 1; has no effect.
void WRITE_STEP_HOOK(int32_t mode, const char* base);

// Restores the solver state from <base>.lsg with the sizes of the current NODE_COUNT and ELEMENT_COUNT:
// node coordinates, the press words, the tools, the contact state, velocities, strains, forces and
// stresses; the strain rates are cleared once the file has been read to its end. A missing file changes
// nothing; a short or damaged one keeps what was read before the failing record, and a tool count or a
// point count beyond its capacity ends the reading there. The press values go back into
// TOOL_REACTION_FORCE of the press tools (not when there is no press tool).
void READ_LSG_FILE(const char* base);

} // namespace kv::forming
