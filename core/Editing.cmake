# Editing of elements: geometry helpers, hit testing, selection, edits, copy and paste,
# conversion to polygons, combine and group.
target_sources(vexlay_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Unitmiscfunctions.cpp)

add_executable(vexlay_edit_tests
    ${CMAKE_CURRENT_LIST_DIR}/tests/Unitmiscfunctions_test.cpp)
target_link_libraries(vexlay_edit_tests PRIVATE vexlay_core GTest::gtest_main)
target_compile_options(vexlay_edit_tests PRIVATE -Wall -Wextra)
gtest_discover_tests(vexlay_edit_tests)
