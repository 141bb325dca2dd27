#pragma once
// The electrodes of wizard step 4 in the model: the parts of the chosen forms below and above the
// stack that step 3 built, their cooling channels, the loading plates, gap holders, clamps and the
// shunt as tools, and the inner interfaces narrowed to the contact zone under the electrodes.
namespace kv::wizard {

// Replaces the electrode parts of the model (its leading and its trailing run of electrode objects,
// never another object) by the parts of `upper_form` and `lower_form`, which become the forms of
// ELECTRODE_PAIR, and rebuilds the tools and the derived lists. CURRENT_ELECTRODE ends as the upper
// form, CURRENT_OBJECT as the first upper part, and the selection holds every part.
// Nothing changes when a form lies outside the electrode database; false, after the message, when
// the choice would pass the capacities of the model (objects, tools).
bool place_electrodes(int upper_form, int lower_form);

} // namespace kv::wizard
