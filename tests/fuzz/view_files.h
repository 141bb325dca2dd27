#pragma once
// The two files of a node-field view (the field and the deformed geometry <job>.lsg), one of them
// from the fuzz input and the other well formed for the job, loaded as the display driver loads them.
#include "tests/fuzz/results_state.h"

#include <string_view>

namespace kv_fuzz {

enum class ViewPart { Field, Geometry };

// After the job shape, one byte chooses the loader: the node fields .cr7 .. .crk through
// LOAD_NODE_FIELD, or the residual fields through LOAD_RESIDUAL_FIELD with the component of the next
// byte. The part named by `fuzzed` is the rest of the input.
void load_view(Input& in, ViewPart fuzzed);

} // namespace kv_fuzz
