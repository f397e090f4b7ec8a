# Shared build rules: one static library per folder, its tests in <folder>/tests.

set(ORB_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)

if(ORB_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(ORB_FUZZ)
  # No UBSan here: clang 14 cannot emit coroutine frames with UBSan and coverage together
  # ("Cannot represent a difference across sections"); the gcc ASan+UBSan test build covers it.
  add_compile_options(-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address)
endif()
# clang checks every lock of engine/mutex.h against its annotations (guarded-by, requires,
# excludes, and with the beta group the acquired-before/after order): a breach fails the build.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wthread-safety> $<$<COMPILE_LANGUAGE:CXX>:-Wthread-safety-beta>
                      $<$<COMPILE_LANGUAGE:CXX>:-Werror=thread-safety>)
endif()
if(ORB_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Every DEPS entry of orb_library and orb_tests must name a target of the build: checked once
# all folders are read, so a misspelt dependency fails the configure instead of linking as "-l".
function(orb_expect_targets)
  set_property(GLOBAL APPEND PROPERTY ORB_EXPECTED_TARGETS ${ARGN})
endfunction()
function(orb_check_expected_targets)
  get_property(expected GLOBAL PROPERTY ORB_EXPECTED_TARGETS)
  list(REMOVE_DUPLICATES expected)
  foreach(name IN LISTS expected)
    if(NOT TARGET ${name})
      message(SEND_ERROR "'${name}' is listed as a dependency but no folder defines that target: check its spelling")
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL orb_check_expected_targets)

# orb_library(<target> [DEPS <targets>...] [PUBLIC_LIBS <libs>...])
# Sources: every .cpp under the folder except tests/, testing/ and fuzz/.
function(orb_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_LIBS" ${ARGN})
  orb_expect_targets(${ARG_DEPS})
  # Filtered on paths inside the folder, so a checkout under a folder named "tests" keeps them.
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "(^|/)(tests|testing|fuzz)/")
  if(NOT srcs)
    return()  # a folder whose first sources have not landed yet
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${ORB_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LIBS})
  set_property(GLOBAL APPEND PROPERTY ORB_LIBRARIES ${target})
  orb_folder_rule(${target})
  if(ORB_HEADER_CHECK)
    orb_check_headers(${target})
  endif()
endfunction()

# The folder rule in the build: before a library compiles, its folder's includes are checked
# against the folder's README (cmake/check_includes.cmake), so a forbidden include fails that
# folder's build, quoted or in angle brackets. Rerun when a source or a README of it changes.
function(orb_folder_rule target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.inc ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_folder_rule.stamp)
  add_custom_command(OUTPUT ${stamp}
                     COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DFOLDER=${folder} -DSTAMP=${stamp}
                             -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
                     DEPENDS ${inputs} ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
                     COMMENT "Checking the includes of ${folder}/ against its README"
                     VERBATIM)
  add_custom_target(${target}_folder_rule DEPENDS ${stamp})
  add_dependencies(${target} ${target}_folder_rule)
endfunction()

# Each public header must compile on its own: one generated source per header, built into an
# object library that is part of the default build.
function(orb_check_headers target)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER headers EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/(.*/)?(tests|testing|fuzz)/")
  set(srcs "")
  foreach(h IN LISTS headers)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${h})
    string(MAKE_C_IDENTIFIER ${rel} id)
    set(src ${CMAKE_CURRENT_BINARY_DIR}/header_check/${id}.cpp)
    if(NOT EXISTS ${src})
      file(WRITE ${src} "#include \"${rel}\"\n")
    endif()
    list(APPEND srcs ${src})
  endforeach()
  if(srcs)
    add_library(${target}_header_check OBJECT ${srcs})
    target_link_libraries(${target}_header_check PRIVATE ${target})
    # Only whether it compiles matters: no optimising, no debug information.
    target_compile_options(${target}_header_check PRIVATE ${ORB_WARNINGS} -O0 -g0)
  endif()
endfunction()

# orb_tests(<target> DEPS <targets>... [LABELS <labels>...]): one executable from
# <folder>/tests/*.cpp, every GoogleTest case registered with CTest in its own process.
# The label "threads" also runs the tests under ThreadSanitizer in scripts/test.
function(orb_tests target)
  if(NOT ORB_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  orb_expect_targets(${ARG_DEPS})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  target_compile_options(${target} PRIVATE ${ORB_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(labels ${ARG_LABELS})
  if(NOT labels)
    set(labels none)
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 TEST_LIST ${target}_TESTS)
  # gtest_discover_tests flattens a list-valued property (LABELS "threads;lua" would set the label
  # threads and a stray property lua), so the labels are set here, once the discovered tests are
  # known: CTest includes this file after the discovery's own.
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake
       "foreach(test IN LISTS ${target}_TESTS)\n  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${labels}\")\nendforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
endfunction()
