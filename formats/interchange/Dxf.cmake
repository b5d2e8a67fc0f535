# The DXF reader and writer with the DXF options that they share.
target_sources(vexlay_interchange PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Importdxfdlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Loaddxffile.cpp)
target_link_libraries(vexlay_interchange PUBLIC platform_profile)

target_sources(vexlay_interchange_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/Loaddxffile_test.cpp)
