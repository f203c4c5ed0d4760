# The Qt 6 toolkit of the build machine's window. Every target with Qt code
# links notravo_qt_api: the widgets, and connections only with a context
# object, so that none outlives the widget it calls. Targets whose sources
# declare Q_OBJECT turn on AUTOMOC themselves.
if(NOTRAVO_BUILD_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
  add_library(notravo_qt_api INTERFACE)
  target_link_libraries(notravo_qt_api INTERFACE Qt6::Widgets)
  target_compile_definitions(notravo_qt_api INTERFACE QT_NO_CONTEXTLESS_CONNECT)
endif()
