# Editing of elements: geometry helpers, hit testing, selection, edits, conversion to
# polygons, copy and paste, combine and group.
target_sources(vexlay_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Unitmiscfunctions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Unitnumbertext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Unithittest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Unitselection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Unitconvert.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Editobjects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Copyobjects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Arrangeobjects.cpp)

add_executable(vexlay_edit_tests
    ${CMAKE_CURRENT_LIST_DIR}/tests/Unitmiscfunctions_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/Unitnumbertext_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/Unithittest_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/Unitselection_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/Unitconvert_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/Editobjects_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/Copyobjects_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/Arrangeobjects_test.cpp)
target_link_libraries(vexlay_edit_tests PRIVATE vexlay_core vexlay_testsupport GTest::gtest_main)
target_link_libraries(vexlay_edit_tests PRIVATE house_warnings)
gtest_discover_tests(vexlay_edit_tests)
