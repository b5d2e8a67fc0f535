# Boolean shaping: elements fed to the boolean engine and results written back;
# texts turned into the polygons of their glyphs.
target_sources(vexlay_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Unitboolean.cpp ${CMAKE_CURRENT_LIST_DIR}/Unitglyph.cpp)
target_link_libraries(vexlay_core PUBLIC platform_boolean platform_glyph)

add_executable(vexlay_shaping_tests ${CMAKE_CURRENT_LIST_DIR}/tests/Unitboolean_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/Unitglyph_test.cpp)
target_link_libraries(vexlay_shaping_tests PRIVATE vexlay_core vexlay_testsupport GTest::gtest_main)
target_link_libraries(vexlay_shaping_tests PRIVATE house_warnings)
gtest_discover_tests(vexlay_shaping_tests)
