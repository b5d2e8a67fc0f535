# The layer bar, the mask and wafer background and the library panel: plain code in
# vexlay_view, their Qt widgets in vexlay_view_widgets, tested in vexlay_panels_tests (plain
# parts without widgets, widgets on the offscreen platform).
target_sources(vexlay_view PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Background.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Layerpanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Libraries.cpp)
target_sources(vexlay_view_widgets PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Layerpanelwidget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Librarypanelwidget.cpp)

add_executable(vexlay_panels_tests
    ${CMAKE_CURRENT_LIST_DIR}/tests/Background_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/Layerpanel_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/Libraries_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/PanelsTestMain.cpp)
target_link_libraries(vexlay_panels_tests PRIVATE vexlay_view_widgets platform_qt_surface Qt6::Test GTest::gtest)
target_link_libraries(vexlay_panels_tests PRIVATE house_warnings)
gtest_discover_tests(vexlay_panels_tests PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
