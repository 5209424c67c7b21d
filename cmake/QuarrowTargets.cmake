# quarrow_layer(NAME DEPS...): a static library from every .cpp under src/NAME.
function(quarrow_layer name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(quarrow_${name} STATIC ${sources})
  target_include_directories(quarrow_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(quarrow_${name} PUBLIC ${ARGN})
  quarrow_warnings(quarrow_${name})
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
  # A folder whose tests play whole bot games sets QUARROW_TEST_TIMEOUT higher before calling.
  if(NOT QUARROW_TEST_TIMEOUT)
    set(QUARROW_TEST_TIMEOUT 300)
  endif()
  gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${QUARROW_TEST_TIMEOUT})
endfunction()
