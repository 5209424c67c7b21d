# quarrow_layer(NAME DEPS...): a static library from every .cpp under src/NAME.
function(quarrow_layer name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(quarrow_${name} STATIC ${sources})
  target_include_directories(quarrow_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(quarrow_${name} PUBLIC ${ARGN})
  quarrow_warnings(quarrow_${name})
  quarrow_pch(quarrow_${name})
endfunction()

# The standard and library headers nearly every file includes, compiled once per target in the
# sanitized test build instead of once per file: a tenth less of a build from scratch, which
# matters on a machine with two cores. The release build goes without, so a file that forgets an
# include of its own still fails there.
set(QUARROW_PCH_HEADERS <algorithm> <array> <chrono> <cmath> <cstdint> <filesystem> <functional>
    <map> <memory> <optional> <string> <string_view> <unordered_map> <vector> <fmt/format.h>
    <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
function(quarrow_pch target)
  if(QUARROW_SANITIZE)
    target_precompile_headers(${target} PRIVATE ${QUARROW_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

function(quarrow_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  # GCC 12's optimiser reports "text" + std::string inside libstdc++ as an overlapping copy
  # (-Wrestrict) in optimised builds; the warning is wrong there and nowhere else useful to us.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# quarrow_tests(NAME DEPS...): one GoogleTest binary from every *_test.cpp and *_fixture.cpp under
# tests/NAME (other .cpp files there are helper programs the folder builds itself).
function(quarrow_tests name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp
                                              ${CMAKE_CURRENT_SOURCE_DIR}/*_fixture.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_include_directories(${name}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name}_tests PRIVATE ${ARGN} quarrow_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name}_tests PRIVATE QUARROW_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                             QUARROW_BINARY_DIR="${CMAKE_BINARY_DIR}")
  quarrow_warnings(${name}_tests)
  quarrow_pch(${name}_tests <gtest/gtest.h> <gmock/gmock.h>)
  # A folder whose tests play whole bot games sets QUARROW_TEST_TIMEOUT higher before calling.
  if(NOT QUARROW_TEST_TIMEOUT)
    set(QUARROW_TEST_TIMEOUT 600)
  endif()
  gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${QUARROW_TEST_TIMEOUT})
endfunction()
