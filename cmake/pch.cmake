# Precompiled headers. Most of a file's compile time is Qt's headers and the
# standard library's: they are compiled once into one precompiled header that
# every target of the tree reuses (a second one adds GoogleTest for the test
# programs). Off unless asked for (-DDRAVIX_PCH=ON): on the virtual machines
# the tree is built on, loading the 200 MB header (debug information
# included) costs the kernel's page faults as much time as the parse it
# saves (bench/README.md, "The first build").
#
# GCC takes a precompiled header only where every macro it was made with is
# defined alike. The targets differ in the QT_*_LIB macros of the Qt modules
# they link, which the Qt headers never test, so the header is made with
# none of them: each target may then add its own. The compile options that
# GCC checks (position-independent code, the standard, optimisation and
# debug information) are the tree's own.

option(DRAVIX_PCH "Compile Qt's and the standard library's headers once (precompiled headers)" OFF)

set(DRAVIX_PCH_HEADERS
  <algorithm> <cmath> <cstring> <functional> <map> <memory> <optional> <set> <string>
  <utility> <vector>
  <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash>
  <QList> <QMap> <QObject> <QPointer> <QSet> <QString> <QStringList> <QVariant>
  <QApplication> <QKeyEvent> <QWidget> <QDialog> <QLabel> <QPushButton> <QLineEdit>
  <QCheckBox> <QRadioButton> <QComboBox> <QGroupBox> <QVBoxLayout> <QHBoxLayout>
  <QGridLayout> <QTableView>)

# The owner of a precompiled header: compiled with the include folders of
# Qt's Core, Gui and Widgets but none of their definitions.
function(dravix_pch_owner name)
  cmake_parse_arguments(A "" "" "HEADERS;LIBS" ${ARGN})
  set(_src ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${_src})
    file(WRITE ${_src} "// The object of the precompiled header's owner.\n")
  endif()
  add_library(${name} STATIC ${_src})
  target_compile_options(${name} PRIVATE -fPIC)
  target_compile_definitions(${name} PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
  foreach(_qt Qt6::Platform Qt6::Core Qt6::Gui Qt6::Widgets)
    target_include_directories(${name} SYSTEM PRIVATE $<TARGET_PROPERTY:${_qt},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  if(A_LIBS)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  endif()
  target_precompile_headers(${name} PRIVATE ${A_HEADERS})
endfunction()

# Every C++ target below dir (libraries and programs) reuses a precompiled
# header: the test programs (compiled without optimisation) the one with
# GoogleTest. The few files of the test helpers compile without one.
function(dravix_reuse_pch dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t ${_targets})
    if(_t MATCHES "^dravix_pch" OR _t STREQUAL "dravix_cz")
      continue()
    endif()
    get_target_property(_type ${_t} TYPE)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(_test ${_t} DRAVIX_TEST)
    get_target_property(_dir ${_t} SOURCE_DIR)
    if(NOT _test AND _dir MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
      continue()  # the test helpers: compiled like the tests, without GoogleTest's definitions
    endif()
    if(_test)
      target_precompile_headers(${_t} REUSE_FROM dravix_pch_test)
    else()
      target_precompile_headers(${_t} REUSE_FROM dravix_pch)
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_d ${_subdirs})
    dravix_reuse_pch(${_d})
  endforeach()
endfunction()
