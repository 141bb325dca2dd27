#pragma once
// Reading and writing the number fields of the planning dialogs: an entry is one free-form number; a
// blank or unreadable one (or one that is not finite) changes nothing.
#include "planning/procedure_setup.h"

#include <string>

namespace kv::dialogs {
class Dialog;
}

namespace kv {

bool read_field(const dialogs::Dialog& d, int id, double& v);
bool read_field(const dialogs::Dialog& d, int id, int& v);
// Fw.d and Iw as the fields show them, without the blanks of the fixed-width field.
std::string shown_real(double v, int width, int decimals);
std::string shown_int(long long v, int width = 6);

// The template of a dialog by LANGUAGE and WINDOWS_VERSION (the second layout from version 6 on).
int layout_by_language(int english, int english_new, int german, int german_new);

// The three fields of a pulse (or step) selection.
struct SelectionFields {
    int first, last, reference;
};
void show_selection(dialogs::Dialog& d, SelectionFields f, Selection s);
// A typed number of one of the fields: the first is kept within 1 .. first_upper, the others within
// the limit; a corrected number and the reference that had to follow are shown corrected.
void enter_selection(dialogs::Dialog& d, SelectionFields f, Selection s, int id, int first_upper, int limit);

// The nugget range and third value of PROCEDURE_PARAMETERS (fields 1470, 1475, 1471).
void show_nugget_range(dialogs::Dialog& d);
// A typed nugget value, rounded to 3 decimals; false for another control.
bool enter_nugget(dialogs::Dialog& d, int id);

} // namespace kv
