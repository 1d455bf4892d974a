# Helpers shared by every target of the project.

# Warnings for our own code only; third-party headers come in as SYSTEM. They are errors with
# XSP_WERROR (the presets, `make` and CI turn it on; packagers building with another compiler
# keep it off).
function(xsp_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wcast-align -Woverloaded-virtual -Wnull-dereference)
  # GCC 12 at -O3 reports std::string's own inlined copies (`"x" + s`, `s = "?"`) as overlapping
  # memcpy calls under -Wrestrict (GCC bug 105329, mended in GCC 13); the reports come from the
  # standard library's code wherever strings are built, not from ours. -O2 builds keep the check.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-Wno-restrict>)
  endif()
  xsp_werror(${target})
endfunction()

function(xsp_werror target)
  if(XSP_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A core subsystem library: xsp_<name>, sources given, linked to the listed deps.
function(xsp_core_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    # A subsystem that has no sources yet still gives a library to link against.
    set(ARG_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/xsp_${name}_empty.cpp)
    file(WRITE ${ARG_SOURCES} "// no sources yet\n")
  endif()
  add_library(xsp_${name} STATIC ${ARG_SOURCES})
  target_include_directories(xsp_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src/core ${CMAKE_SOURCE_DIR}/include)
  target_link_libraries(xsp_${name} PUBLIC ${ARG_DEPS})
  set_target_properties(xsp_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  xsp_warnings(xsp_${name})
  set_property(GLOBAL APPEND PROPERTY XSP_CORE_LIBS xsp_${name})
endfunction()

# A GoogleTest binary registered with CTest. SERIAL: its tests run alone (they
# start and stop machine-wide services).
function(xsp_gtest name)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;DEPS" ${ARGN})
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/lsan_suppressions.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE XSP_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             XSP_SHARED_DATA_DIR="${CMAKE_SOURCE_DIR}/../shared/data")
  xsp_warnings(${name})
  set(serial)
  if(ARG_SERIAL)
    set(serial RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ${serial})
endfunction()

# A QtTest binary over the window's real widgets, registered with CTest and run offscreen
# (QT_QPA_PLATFORM=offscreen): xsp_qtest(<name> SOURCES <files> [DEPS <libs>] [SERIAL]).
# It links the window library, QtTest and the tests' shared helpers (tests/support), gets
# XSP_SOURCE_DIR and XSP_SHARED_DATA_DIR like the GoogleTest binaries, and runs moc on its
# sources. SERIAL: it runs alone (it starts and stops machine-wide services). Sources given
# without SOURCES (xsp_qtest(<name> a.cpp b.cpp)) are taken as well.
function(xsp_qtest name)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE xspgui Qt6::Test xsp_test_support ${ARG_DEPS})
  target_compile_definitions(${name} PRIVATE XSP_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             XSP_SHARED_DATA_DIR="${CMAKE_SOURCE_DIR}/../shared/data")
  xsp_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  if(ARG_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()

# A fuzz target. With XSP_FUZZ (clang) it becomes a libFuzzer binary <name>;
# in every build it also becomes <name>_regress, a CTest that replays the saved
# reproducers in fuzz/corpus/<name>/ so that a fixed crash stays fixed.
function(xsp_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name}_regress ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp
                                 ${CMAKE_SOURCE_DIR}/tests/support/lsan_suppressions.cpp)
  target_link_libraries(${name}_regress PRIVATE ${ARG_DEPS})
  xsp_warnings(${name}_regress)
  add_test(NAME ${name}_regress COMMAND ${name}_regress ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  if(XSP_FUZZ)
    # The same leak suppressions as the replays: fontconfig's configuration
    # lives as long as the process and is no leak of the code under test.
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/lsan_suppressions.cpp)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  endif()
endfunction()

# A benchmark program; `make bench` runs every one of them.
function(xsp_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} Threads::Threads)
  xsp_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY XSP_BENCHES ${name})
endfunction()

# Adds every immediate subdirectory of dir that has a CMakeLists.txt.
function(xsp_add_subdirs dir)
  file(GLOB children RELATIVE ${dir} CONFIGURE_DEPENDS ${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${dir}/${child} AND EXISTS ${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# A laser driver plug-in built with the project: <target>.kvd, installed into the package's
# plug-in folder (lib/xsp/plugins), where the programs look for it after the start directory
# and the user's folder. It is built into the same folder of the build tree, which a program
# run from the build tree takes as its package's (see PackagePluginDir).
function(xsp_install_plugin target)
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".kvd"
                                             LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${XSP_PLUGIN_SUBDIR})
  install(TARGETS ${target} LIBRARY DESTINATION ${XSP_PLUGIN_SUBDIR})
endfunction()
