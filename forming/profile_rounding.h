#pragma once
// Six significant digits, as the solver keeps tool-profile values and schedule durations.

namespace kv::forming {

// The value written with the edit descriptor E14.6 and read back: rounded to six significant digits.
// False for a value that is not finite or whose field does not read back (the value is then left as
// it was).
bool round_six_digits(double& value);

} // namespace kv::forming
