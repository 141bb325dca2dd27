#pragma once
// The parts of the seed maker (make_seeds.cpp); the data-file part has a translation unit of its own.
#include <initializer_list>
#include <string>

// Writes one seed: OUT/<target>/<name>.
void seed(const std::string& target, const std::string& name, const std::string& bytes);
// The leading bytes of a seed.
std::string prefix(std::initializer_list<int> bytes);
// The mesh file of two elements side by side (objects 1 and 2) with their boundary and the tools of
// the model, as the mesh driver writes it.
std::string two_element_mesh();
// The data files of the example tasks in the forms the program writes.
void data_file_seeds();
// The material databases of the older layouts (make_seeds_materials.cpp).
void old_material_layout_seeds();
// The readers of a job's engine and solver files and the program's small files (make_seeds_jobs.cpp).
void job_file_seeds();
