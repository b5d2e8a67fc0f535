# The DXF reader and writer with the DXF options that they share.
target_sources(vexlay_interchange PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Importdxfdlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Loaddxffile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Savedxffile.cpp)
target_link_libraries(vexlay_interchange PUBLIC platform_profile)

target_sources(vexlay_interchange_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tests/Loaddxffile_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/Savedxffile_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/DxfIndependent_test.cpp)
target_compile_definitions(vexlay_interchange_tests PRIVATE
    DXF_CHECK_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/tests/dxf_summary.py"
    DXF_MAKE_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/tests/dxf_make.py")

if(BUILD_BENCHMARKS)
  add_executable(vexlay_dxf_bench ${CMAKE_CURRENT_LIST_DIR}/bench/DxfRoundTrip.cpp)
  target_link_libraries(vexlay_dxf_bench PRIVATE vexlay_interchange)
endif()
