# Shared build rules of the project.
include(GoogleTest)

find_program(KV_CCACHE ccache)
if(KV_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${KV_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KV_CCACHE})
endif()

# lld links the large test programs three times faster than the system linker.
find_program(KV_LLD ld.lld)
if(KV_LLD AND NOT KV_SYSTEM_LINKER)
  add_link_options(-fuse-ld=lld)
endif()

# Run paths relative to $ORIGIN: the program and the engine find libMeshing, libGridlet and libForming
# beside themselves, so a copied or moved program folder is whole without the build folder.
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE Debug CACHE STRING "Build type" FORCE)
endif()

add_compile_options(-Wall -Wextra -fno-fast-math)
if(KV_WERROR)
  add_compile_options(-Werror)
endif()
if(KV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The sanitizers' reports need function names and lines, which line tables give; full debug
  # information makes every object a third larger and every compile a tenth slower.
  if(NOT KV_FULL_DEBUG_INFO)
    add_compile_options(-g1)
  endif()
endif()
if(KV_FUZZ)
  # Coverage for libFuzzer in every library; the fuzz programs themselves link -fsanitize=fuzzer.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(KV_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# kv_library_exports(<target> <version script>): a deliverable library exports what its script names and,
# linked with -Wl,--no-undefined, resolves every symbol at its own link. Clang's sanitizers keep their
# run time in the program that loads the library (gcc's is a shared library the library links), so a
# clang build with a sanitizer leaves the run time's symbols to the program.
function(kv_library_exports target script)
  target_link_options(${target} PRIVATE -Wl,--version-script=${script})
  if(NOT (CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND (KV_FUZZ OR KV_SANITIZE OR KV_TSAN)))
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()

# kv_uninstrumented_tool(<target>): a build-time tool that links no library of ours is built without
# ThreadSanitizer: what it checks would be Qt's own thread pool, and its reports would stop the build.
function(kv_uninstrumented_tool target)
  if(KV_TSAN)
    foreach(property COMPILE_OPTIONS LINK_OPTIONS)
      get_target_property(options ${target} ${property})
      if(options)
        list(REMOVE_ITEM options -fsanitize=thread)
        set_target_properties(${target} PROPERTIES ${property} "${options}")
      endif()
    endforeach()
  endif()
endfunction()

# kv_folder_listed(<folder> <list> <out>): true when the list names the folder or its top folder.
function(kv_folder_listed folder list out)
  string(REGEX REPLACE "/.*" "" top "${folder}")
  if(folder IN_LIST list OR top IN_LIST list)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# kv_folder_wanted(<folder> <out>): true when KV_ONLY is empty or names the folder or its top folder.
function(kv_folder_wanted folder out)
  if(KV_ONLY STREQUAL "")
    set(${out} TRUE PARENT_SCOPE)
  else()
    kv_folder_listed(${folder} "${KV_ONLY}" listed)
    set(${out} ${listed} PARENT_SCOPE)
  endif()
endfunction()

# kv_add_test(<name> SOURCES <files...> LIBS <targets...> [ENV <VAR=value...>])
# One GoogleTest executable registered with CTest; tests run in the test's build folder.
# GUI tests pass ENV ASAN_OPTIONS=detect_leaks=0 (the font and platform plugins keep caches until exit).
function(kv_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  # The test sources of one executable are compiled a few to a batch, which halves the time of the test
  # build: most of a test source's compile is the headers it shares with its neighbours. A compiler
  # message still names the test source itself. The helpers of a test source stay in its anonymous
  # namespace under names no other test source of the executable uses.
  if(KV_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
      UNITY_BUILD_BATCH_SIZE ${KV_TEST_BATCH})
    # A fixture in an anonymous namespace is the base of the tests of its own source only, which the
    # compiler cannot tell once the source is included into a batch.
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  target_compile_definitions(${name} PRIVATE
    KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KV_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    KV_PROGRAM_DIR="${KV_PROGRAM_DIR}" KV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  # The environment is set on the discovered tests by a file of our own that CTest reads after the
  # discovery's: a list passed through the discovery itself loses all but its first entry. The label
  # "gtest" marks them for `ctest -LE gtest`, which runs the tests of the build that scripts/run_test_binaries
  # (one process for each executable, which reads its environment from this file) leaves out.
  set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${env_file}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;${T_ENV}\")\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS gtest)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
endfunction()

# kv_test_sources_alone(<files...>): test sources of this folder compiled on their own, outside the
# batches, because a helper of theirs has the name of a helper in another source of their executable.
function(kv_test_sources_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# kv_add_bench(<name> SOURCES <files...> LIBS <targets...>)
function(kv_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()
