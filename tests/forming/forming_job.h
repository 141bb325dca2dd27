#pragma once
// The job folder of the solver's tests with the job files named by extension, on cleared solver storage.
#include "dat_builder.h"
#include "forming/solver_state.h"

#include <string>

namespace solver_files_test {

class JobFolder : public forming_test::JobFolder {
  protected:
    void SetUp() override {
        forming_test::JobFolder::SetUp();
        kv::forming::clear_solver_state();
    }

    const char* base() const { return base_.c_str(); }
    std::string file(const std::string& ext) const { return (dir_ / ("job." + ext)).string(); }
    void put(const std::string& ext, const std::string& text) const { kv_test::write_file(file(ext), text); }
    std::string slurp(const std::string& ext) const { return kv_test::read_file(file(ext)); }
};

} // namespace solver_files_test
