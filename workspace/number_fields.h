#pragma once
// The one reading of number fields: the text of an editor field or of a line of a text file read as
// free-form values, and numbers written back into a field.
#include <string>
#include <string_view>

namespace kv {

// Reads the number of an editor field: the first 256 characters of its text as free-form values
// separated by blanks or commas. False when the text is blank, a value does not read, fewer than
// `count` values stand there, or a value is not finite ("Inf", "NaN"): the caller then changes nothing.
bool read_reals(std::string_view text, double* values, int count);
bool read_real(std::string_view text, double& value);
bool read_int(std::string_view text, int& value);

// A number written into a control: the fixed-width field stripped of its blanks.
std::string field_f(double v, int width, int decimals);
std::string field_i(long long v);

} // namespace kv
