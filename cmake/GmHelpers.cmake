# Subsystems arrive one at a time; a folder that does not exist yet is skipped.
function(gm_add_subdirectory_if_present dir)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
        add_subdirectory(${dir})
    endif()
endfunction()

# One GoogleTest executable per subsystem; each test case becomes a CTest test.
# Usage: gm_add_test(NAME name SOURCES ... LIBS ... [QT])
function(gm_add_test)
    cmake_parse_arguments(T "QT" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
    target_compile_definitions(${T_NAME} PRIVATE
        GM_FIXTURE_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
    gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST TEST_LIST ${T_NAME}_TESTS)

    # A developer's own data folder never leaks into a test; Qt tests draw
    # offscreen. ENVIRONMENT takes one list, and gtest_discover_tests would
    # flatten a list handed to PROPERTIES, so a script ctest reads after the
    # discovered tests sets it.
    set(env "GAMING_MOUSE_DATA_DIR=")
    if(T_QT)
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_environment.cmake)
    file(WRITE ${script}
        "if(${T_NAME}_TESTS)\n"
        "    set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES ENVIRONMENT [==[${env}]==])\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# A libFuzzer target over one parser: fuzz/<name>.cpp defining LLVMFuzzerTestOneInput.
# The libraries it tests are instrumented by the fuzz build as a whole (the
# top-level GM_BUILD_FUZZ switch); the target adds libFuzzer's driver.
function(gm_add_fuzzer name)
    cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
    add_executable(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY GM_FUZZERS ${name})
endfunction()
