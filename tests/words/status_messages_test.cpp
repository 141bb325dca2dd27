#include "words/status_messages.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using kv::BoxIcon;

struct Box {
    int code;
    const char* caption;
    BoxIcon icon;
    const char* short_text;
    const char* box_text; // nullptr: the box shows the short text
};

// Shows `code` through a scripted responder and returns what was shown.
std::vector<kv::MessageBoxRequest> show(int code) {
    kv::ScopedHeadlessAsk ask;
    SHOW_STATUS(code);
    return ask->shown();
}

void expect_box(int code, const std::string& caption, BoxIcon icon, const std::string& short_text,
                const std::string& box_text) {
    SCOPED_TRACE(code);
    STATUS_TEXT = "previous";
    const auto shown = show(code);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, caption);
    EXPECT_EQ(shown[0].text, box_text);
    EXPECT_EQ(shown[0].icon, icon);
    EXPECT_EQ(shown[0].buttons, kv::BoxButtons::Ok);
    EXPECT_EQ(STATUS_TEXT, short_text);
}

const Box FIXED_TEXT_CODES[] = {
    {-999, "Data File", BoxIcon::Error,
     "ERR0001: Data file is too old! Please edit and save data file with the new version, and try again.",
     nullptr},
    {-998, "Simulation", BoxIcon::Error, "ERR0007: The results are too old to run with \"Continue\"!",
     nullptr},
    {-100, "Simulation", BoxIcon::Error,
     "ERR0002: Invalid input data encountered! The data file was damaged.", nullptr},
    {-110, "Save Result Files... ", BoxIcon::Warning, "ERR0004: Cannot write to result files",
     "ERR0004: Cannot write to result files! \n\nMake sure they are not \"read only\" or being used by other "
     "program."},
    {-201, "Mesh Generation", BoxIcon::Error, "ERR1005: The given radius does not fit!", nullptr},
    {-109, "Simulation", BoxIcon::Error,
     "ERR1100: The mesh data is too old! Please re-generate the mesh and try again.", nullptr},
    {-111, "Simulation", BoxIcon::Error, "ERR1110: Insufficient memory!",
     "ERR1110: Insufficient memory!     \n\nPlease reduce number of elements and try new simulation again."},
    {-121, "Load database", BoxIcon::Error, "ERR1110: Insufficient virtual memory!",
     "ERR1110: Insufficient virtual memory!     \n\nPlease increase the Paging File Size set by Windows "
     "System."},
    {-301, "Simulation", BoxIcon::Error, "ERR1101: Solution failed due to null resistivity data!", nullptr},
    {-302, "Simulation", BoxIcon::Error, "ERR1102: Solution failed due to null thermal conductivity data!",
     nullptr},
    {-303, "Simulation", BoxIcon::Error, "ERR1103: Solution failed due to null heat capacity data!", nullptr},
    {-304, "Simulation", BoxIcon::Error, "ERR1104: Solution failed due to null density data!", nullptr},
    {-305, "Simulation", BoxIcon::Error, "ERR1105: Solution failed due to null flow stress data!", nullptr},
    {-306, "Simulation", BoxIcon::Error,
     "ERR1106: Solution failed due to null machine electric capacitance data!", nullptr},
    {-308, "Simulation", BoxIcon::Error, "ERR1108: Solution failed due to null area of element!", nullptr},
    {-20, "Simulation", BoxIcon::Error, "ERR2001: There was no model selected for simulation!", nullptr},
    {-15, "Simulation", BoxIcon::Error, "ERR2002: Velocity control is applicable only for deformation!",
     nullptr},
    {-16, "Simulation", BoxIcon::Error,
     "ERR2003: Cannot continue with deformation from a non-deformation calculation!", nullptr},
    {-17, "Simulation", BoxIcon::Error,
     "ERR2004: Cannot continue without deformation from a deformation calculation!", nullptr},
    {-18, "Simulation", BoxIcon::Error, "ERR2005: Too large force input or workpiece collapses!", nullptr},
    {-14, "Simulation", BoxIcon::Error, "ERR2101: Solution failed due to negative Jacobian!", nullptr},
    {-13, "Simulation", BoxIcon::Error, "ERR2102: Solution failed due to deformation did not converge!",
     nullptr},
    {-12, "Simulation", BoxIcon::Error, "ERR2103: Solution failed due to force calculation did not converge!",
     nullptr},
    {-21, "Simulation", BoxIcon::Error, "ERR2104: Solution failed due to temperature became unrealistic!",
     nullptr},
    {-11, "Simulation", BoxIcon::Error, "ERR2105: Solution failed due to limit of element number!", nullptr},
    {-9, "Simulation", BoxIcon::Error, "ERR2106: Solution failed due to null pivot of matrix!", nullptr},
    {-22, "Simulation", BoxIcon::Error, "ERR2107: Solution failed due to equal liquidus and solidus!",
     nullptr},
    {-30, "Simulation", BoxIcon::Error, "ERR2108: Simulation terminated due to electrode melting!", nullptr},
    {-31, "Simulation", BoxIcon::Error, "ERR2109: Simulation terminated due to electrode deformed too much!",
     "ERR2109: Simulation terminated due to electrode deformed too much!        \n\nPlease check the weld "
     "force."},
    {-32, "Simulation", BoxIcon::Error,
     "ERR2110: Simulation terminated due to no electrical conduction between electrodes!",
     "ERR2110: Simulation terminated due to no electric conduction between electrodes!        \n\nIf welding "
     "with gap between sheets, please prolong the Squeeze time or increase the weld force."},
    {-41, "Batch Simulation", BoxIcon::Error, "ERR2201: Number of data files in the batch exceeds the limit!",
     nullptr},
    {-509, "Residuals", BoxIcon::Error, "ERR5101: Some result needed for residual calculations is missing!",
     nullptr},
    {-510, "Metallurgical and Residual Results", BoxIcon::Warning,
     "WARNING: The phase transformations have not completed!",
     "WARNING: The phase transformations have not completed!        \n\nThe results to be shown may be "
     "incorrect or incomplete. \nPlease prolong the Off-time for cooling and continue simulation  \nto "
     "finish all phase transformations."},
    {-570, "Metallurgical and Residual Results", BoxIcon::Warning,
     "WARNING: The temperature has not completely cooled down to 700C!",
     "WARNING: The temperature has not completely cooled down to 700C!        \n\nThe results to be shown "
     "may be incorrect or incomplete. \nPlease prolong the Off-time for cooling and continue simulation."},
    {-585, "Metallurgical and Residual Results", BoxIcon::Warning,
     "WARNING: The temperature has not completely cooled down to 500C!",
     "WARNING: The temperature has not completely cooled down to 500C!        \n\nThe results to be shown "
     "may be incorrect or incomplete. \nPlease prolong the Off-time for cooling and continue simulation."},
    {-612, "Optimisation Control: ", BoxIcon::Warning,
     "Unable to find the optimal current for the targeting weld nugget size with the given input data.",
     "Unable to find the optimal current for the targeting weld nugget size with the given input data.     "
     "\n\nPlease modify the input data and try again."},
    {-621, "Optimisation Control: ", BoxIcon::Warning,
     "Unable to verify the contact resistance dirty-clean factor with the given input data.",
     "Unable to verify the contact resistance dirty-clean factor with the given input data.      \n\nPlease "
     "modify the input data and try again."},
    {-622, "Optimisation Control: ", BoxIcon::Warning,
     "The contact resistance dirty-clean factor reached the limit (0.1 or 10.0) without achieving the "
     "targeting weld nugget size.",
     "The contact resistance dirty-clean factor reached the limit (0.1 or 10.0) without achieving the "
     "targeting weld nugget size.      \n\nPlease modify the input data and try again."},
    {-641, "Optimisation Control: ", BoxIcon::Warning,
     "Unable to find the weld current for the targeting minimum size of weld nugget.",
     "Unable to find the optimal current for the targeting minimum size of weld nugget.     \n\nPlease "
     "modify the input data and try again."},
    {-642, "Optimisation Control: ", BoxIcon::Warning,
     "Unable to find the weld current for the targeting splash limit.",
     "Unable to find the weld current for the targeting splash limit.     \n\nPlease modify the input data "
     "and try again."},
    {-643, "Optimisation Control: ", BoxIcon::Warning,
     "Unable to find the optimal weld current for the starting weld schedule.",
     "Unable to find the optimal weld current for the starting weld schedule.     \n\nPlease modify the "
     "input data and try again."},
    {-88, "Simulation", BoxIcon::Warning, "Simulation stopped by user!", nullptr},
    // The deformation solver's reading of the running results list, not a residual-stress message.
    {-120, "Simulation", BoxIcon::Error,
     "ERR2118: The results list of the running simulation cannot be read!",
     "ERR2118: The results list of the running simulation cannot be read!        \n\nPlease make sure no "
     "other program holds the job's .lst or .tpk file and run the simulation again."},
};

TEST(ShowStatus, CodesWithFixedTextShowTheirBox) {
    for (const Box& b : FIXED_TEXT_CODES)
        expect_box(b.code, b.caption, b.icon, b.short_text, b.box_text ? b.box_text : b.short_text);
}

TEST(ShowStatus, ResidualInputRangeSharesOneMessage) {
    const std::string missing = "ERR5101: Some result needed for residual calculations is missing!";
    // -501 and -502 are the residual solver's missing data file and mesh.
    for (int code = -509; code <= -501; ++code)
        expect_box(code, "Residuals", BoxIcon::Error, missing, missing);
}

TEST(ShowStatus, WriteFailuresNameTheirFile) {
    const std::string box = "ERR0003: Cannot write to file! \n\nMake sure it is not \"read only\" or being "
                            "used by other program.";
    JOB_BASE_NAME = "/home/u/Work/Job 1   ";
    BATCH_LIST(0) = "/home/u/Work/series  ";
    const struct {
        int code;
        const char* caption;
        const char* file;
    } cases[] = {
        {-105, "Save Material Database: ", "Material.dbs"},
        {-1050, "Save Preferences Database: ", "Prefers.dbs"},
        {-106, "Save Data File: ", "/home/u/Work/Job 1.dat"},
        {-107, "Save Batch File: ", "/home/u/Work/series.fil"},
        {-108, "Save Mesh File: ", "/home/u/Work/Job 1.msh"},
    };
    for (const auto& c : cases)
        expect_box(c.code, std::string(c.caption) + c.file, BoxIcon::Warning,
                   std::string("ERR0003: Cannot write to file: ") + c.file, box);
    JOB_BASE_NAME.clear();
    BATCH_LIST(0).clear();
}

TEST(ShowStatus, MeshLimitsAreWrittenInTwelveCharacters) {
    const std::string elements = "ERR1008: Number of elements exceeds limit:         5000!";
    const std::string nodes = "ERR1009: Number of nodes exceeds limit:         5250!";
    expect_box(-101, "Mesh Generation", BoxIcon::Error, elements, elements);
    expect_box(-102, "Mesh Generation", BoxIcon::Error, nodes, nodes);
}

TEST(ShowStatus, SilentCodesShowNothingAndKeepTheLastText) {
    for (int code : {0, -333}) {
        STATUS_TEXT = "ERR2101: Solution failed due to negative Jacobian!";
        EXPECT_TRUE(show(code).empty()) << code;
        EXPECT_EQ(STATUS_TEXT, "ERR2101: Solution failed due to negative Jacobian!");
    }
}

TEST(ShowStatus, CodesWithoutARowShowTheGeneralMessages) {
    const std::string undefined = "ERR0000: Un-defined error!";
    for (int code : {-1, -4, -334, -500, -1000, INT_MIN})
        expect_box(code, "ERROR", BoxIcon::Error, undefined, undefined);
    for (int code : {1, 7, INT_MAX})
        expect_box(code, "Simulation", BoxIcon::Information, "Simulation finished!", "Simulation finished!");
}

} // namespace
