#pragma once
// The printout of the task in memory: a plain-text summary in the number formats of the text data
// file, without column titles, sent to a printer port.
#include <string>

namespace kv {

// Sections of the printout, chosen by one selector; any other value prints the header only.
enum PrintoutSection : int {
    PRINT_GEOMETRY = 1,
    PRINT_MACHINE = 2,
    PRINT_SIMULATION = 3, // simulation control, contact and material properties
    PRINT_ALL = 88,
};

// The bytes of the printout: the header (data-file name and problem ID), the sections of the
// selector and a closing form-feed record; every record ends with CR LF, texts in Latin-1.
std::string compose_printout(int selector);

// The file that takes a printout no printer port took: LPT1.prn in the job's folder (the current
// folder when the job name has none).
std::string printout_fallback_file();

} // namespace kv

// Prints the sections of `selector` (see kv::PrintoutSection) to the first of the ports "LPT1", "LPT2",
// "COM1" and "COM2" that opens. When none opens, or the port cannot take the printout (the spool
// refuses it), the printout is written to kv::printout_fallback_file() instead. Shows nothing and
// reports nothing.
void PRINT_DATA_FILE(int& selector);
