#pragma once
// Generate Mesh and View Mesh of the workspace's geometry and block pages: one routine for both, the
// pages' own steps passed in.
#include <cstdint>

namespace kv {

// The question before older results are made unreadable, as the geometry page asks it.
inline constexpr const char* OLDER_RESULTS_TEXT =
    "There exist simulation results made from older version.   \nRe-generating the mesh may cause the old "
    "results unable to be displayed.     \n\nDo you still want to continue?    ";

// The page's own steps around the common ones.
class PageMeshSteps {
  public:
    virtual ~PageMeshSteps() = default;
    virtual int32_t& busy() = 0;                  // the page's busy word: 1 while its Generate Mesh runs
    virtual bool refuse() = 0;                    // true (after telling the user) when it may not mesh now
    virtual void prepare() = 0;                   // the page's preparation of the model before the save
    virtual void after_mesh() = 0;                // the page's fill and model refresh once the mesh is there
    virtual const char* older_results_text() = 0; // the page's own text of that question
};

// Generate Mesh: the replace and older-results questions, the save, the mesher; DISPLAY_MODE 4 on
// success, else 0.
void page_generate_mesh(PageMeshSteps& steps);
// View Mesh: the mesh file read (or generated when there is none) and its contact state. A mesh file
// that does not read keeps the input model shown and runs no contact evaluation.
void page_view_mesh(PageMeshSteps& steps);

// The question before a mesh file is replaced, and the caption of both questions.
inline constexpr const char* MESH_EXISTS_TEXT = "Mesh file exists! Overwrite it?        ";
inline constexpr const char* MESH_CAPTION = "Mesh Generation: ";

} // namespace kv
