# Collects the sources of a platform-neutral library whose platform seams are
# named by suffix: Foo_win.cpp builds for Windows only, Foo_posix.cpp for the
# native side only, and so do their tests (Foo_win_test.cpp, Foo_posix_test.cpp).
# Folders are globbed so that adding a class adds its file.
function(vorel_collect_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp")
    foreach(f IN LISTS found)
      if(f MATCHES "_win(_test)?\\.cpp$")
        if(WIN32)
          list(APPEND result "${f}")
        endif()
      elseif(f MATCHES "_posix(_test)?\\.cpp$")
        if(NOT WIN32)
          list(APPEND result "${f}")
        endif()
      else()
        list(APPEND result "${f}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# One test executable per library, registered as one test: every start of a
# Windows program under Wine costs about a second.
function(vorel_add_test_executable name)
  if(NOT VOREL_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  vorel_collect_sources(srcs ${ARG_DIRS})
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  # Test code compiled at -O1 costs a third less than at -O2 (with the
  # sanitizers, more); the libraries under test keep their preset's flags.
  target_compile_options(${name} PRIVATE ${VOREL_TEST_OPTIMIZE})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  # A test program that hangs fails after twenty minutes instead of holding
  # the whole run (under Wine the others wait with it) until CI gives up.
  set_tests_properties(${name} PROPERTIES
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    ENVIRONMENT "VOREL_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}"
    TIMEOUT 1200)
endfunction()

# One benchmark program per library, from its bench/ folder; each benchmark
# runs this library and a reference side by side and reports their ratio.
function(vorel_add_benchmarks name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  if(NOT VOREL_BENCHMARKS OR WIN32)
    return()
  endif()
  vorel_collect_sources(srcs ${ARG_DIRS})
  if(NOT srcs)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark_main)
  add_dependencies(vorel_benchmarks ${name})
endfunction()

# The libFuzzer targets of a library, built by the fuzz preset (clang, address
# and undefined-behaviour sanitizers): each fuzz/<Name>_fuzz.cpp of the calling
# folder becomes the program <Name>_fuzz linked with LIBS, its seeds in
# fuzz/corpus/<Name>/. scripts/tests.d/fuzz.sh runs all of them side by side
# within one time budget.
#   vorel_add_fuzz_targets(LIBS kbl)            # DIRS defaults to fuzz
function(vorel_add_fuzz_targets)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  if(NOT VOREL_FUZZ OR WIN32)
    return()
  endif()
  if(NOT ARG_DIRS)
    set(ARG_DIRS fuzz)
  endif()
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB found CONFIGURE_DEPENDS "${dir}/*_fuzz.cpp")
    foreach(f IN LISTS found)
      get_filename_component(name "${f}" NAME_WE)
      string(REGEX REPLACE "_fuzz$" "" stem "${name}")
      get_filename_component(seeds "${dir}/corpus/${stem}" ABSOLUTE)
      add_executable(${name} "${f}")
      target_link_libraries(${name} PRIVATE ${ARG_LIBS})
      target_link_options(${name} PRIVATE -fsanitize=fuzzer)
      add_dependencies(vorel_fuzz_targets ${name})
      set_property(GLOBAL APPEND PROPERTY VOREL_FUZZ_MANIFEST "${name}\t$<TARGET_FILE:${name}>\t${seeds}")
    endforeach()
  endforeach()
endfunction()

# build/<preset>/fuzz-targets.txt: one line per fuzz target (name, program,
# seed folder) for the runner. Called once, at the end of the top folder.
function(vorel_write_fuzz_manifest)
  get_property(lines GLOBAL PROPERTY VOREL_FUZZ_MANIFEST)
  if(NOT VOREL_FUZZ)
    return()
  endif()
  list(JOIN lines "\n" content)
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/fuzz-targets.txt" CONTENT "${content}\n")
endfunction()

# Floors: a library may include headers only from its own folder and from the
# folders of the libraries it links, directly or through them. Each library
# names its folder (the one that holds its CMakeLists.txt, or FOLDER) with
#   vorel_floor(translation)
# after its target_link_libraries; building the library first checks every
# header and source of its folder (tests, benchmarks, fuzz targets and
# generators aside) and fails, naming the file and line, on an include of a
# project header from any other folder, such as one of a library above it.
set(VOREL_FLOOR_ROOTS editor kbl tools legacy standins)
function(vorel_floor target)
  cmake_parse_arguments(ARG "" "FOLDER" "" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  file(RELATIVE_PATH own "${PROJECT_SOURCE_DIR}" "${ARG_FOLDER}")
  set_target_properties(${target} PROPERTIES VOREL_FOLDER "${own}")
  # The folders of every project library below this one.
  set(allowed "${own}")
  set(pending)
  get_target_property(deps ${target} LINK_LIBRARIES)
  if(deps)
    list(APPEND pending ${deps})
  endif()
  set(seen)
  while(pending)
    list(POP_FRONT pending dep)
    if(NOT TARGET "${dep}" OR dep IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${dep}")
    get_target_property(folder ${dep} VOREL_FOLDER)
    if(folder)
      list(APPEND allowed "${folder}")
    endif()
    get_target_property(more ${dep} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND pending ${more})
    endif()
  endwhile()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${ARG_FOLDER}/*.h" "${ARG_FOLDER}/*.cpp")
  list(FILTER files EXCLUDE REGEX "/(tests|bench|fuzz|gen)/")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.floors")
  set(list "${CMAKE_CURRENT_BINARY_DIR}/${target}.floor-files")
  file(WRITE "${list}" "${files}")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" "-DROOT=${PROJECT_SOURCE_DIR}" "-DALLOWED=${allowed}"
            "-DROOTS=${VOREL_FLOOR_ROOTS}" "-DLIST=${list}" "-DSTAMP=${stamp}" "-DTARGET=${target}"
            -P "${PROJECT_SOURCE_DIR}/cmake/CheckFloors.cmake"
    DEPENDS ${files} "${PROJECT_SOURCE_DIR}/cmake/CheckFloors.cmake"
    COMMENT "Checking the includes of ${target} against its floor" VERBATIM)
  add_custom_target(${target}_floors DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_floors)
endfunction()

# Test programs that write the editor's own registry keys (the settings, the
# install folder, the accessibility choice) run one at a time: under Wine all
# of them share one prefix, and so one registry.
function(vorel_test_writes_registry name)
  if(TARGET ${name})
    set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK vorel_registry)
  endif()
endfunction()
