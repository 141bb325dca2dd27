#pragma once
// Part areas: whitening of the world window outside the meshed parts (enlarged by about one pixel)
// and inside their holes, so that a view can repaint its elements over the old picture without
// clearing it first. Draws in white into the active graphics unit; the caller has mapped WORLD_WINDOW
// onto the viewport with y upwards. Not re-entrant: one drawing at a time.

// The entry: all parts, or the workpiece side alone while the electrodes are hidden, or the electrode
// side alone while the workpieces are hidden (VIEW_OPTIONS). In the full symmetric view the mirrored
// half is included. When its work storage cannot be obtained it shows status -111 and draws nothing.
void CLEAR_PART_AREAS();
// The passes over the elements of the workpiece side, and of the electrode side; the interfaces at
// the electrode contacts belong to neither.
void CLEAR_WORKPIECE_AREAS();
void CLEAR_ELECTRODE_AREAS();
