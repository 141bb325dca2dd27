#pragma once
// The parts of the seed maker (make_seeds.cpp); the data-file part has a translation unit of its own.
#include <initializer_list>
#include <string>

// Writes one seed: OUT/<target>/<name>.
void seed(const std::string& target, const std::string& name, const std::string& bytes);
// The leading bytes of a seed.
std::string prefix(std::initializer_list<int> bytes);
// The data files of the example tasks in the forms the program writes.
void data_file_seeds();
// The material databases of the older layouts (make_seeds_materials.cpp).
void old_material_layout_seeds();
