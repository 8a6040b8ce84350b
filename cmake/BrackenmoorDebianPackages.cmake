# The Debian 12 packages that bring what the build finds and what its tests run: the one table
# of them. The configure names them where something is missing, and the test
# dependencies.readme checks the README's install lines against it (tests/dependencies).
#
# Each row: <kind> <name> <when> <package>...
#   kind   find_package, find_program or pkg_check_modules (a call in a CMake file);
#          build_tool, compiler and generator (what CMakePresets.json runs and names);
#          sanitizer (a preset's -fsanitize= flags, by compiler); tool (a program the tests
#          start, found by their Installed("...")); qt_platform (a QT_QPA_PLATFORM the tests set);
#          qml_module (a QML module that the Qt Quick part imports, by its
#          brackenmoor_qml_module(...) check)
#   when   always: the README's first commands need it, so its first install line holds it;
#          optional: one of the other lines does (a module, a test that skips without it, the
#          sanitizer, fuzz and benchmark presets)
#   package  "-" for what the project brings itself (its own package, in the consumer tests);
#          readelf comes with binutils, which g++ brings
include_guard(GLOBAL)

set(BRACKENMOOR_DEBIAN_PACKAGES
  "build_tool cmake always cmake"
  "compiler g++ always g++"
  "compiler clang++ optional clang"
  "generator Ninja always ninja-build"
  "find_package ICU always libicu-dev"
  "find_package nlohmann_json always nlohmann-json3-dev"
  "find_package GTest always libgtest-dev libgmock-dev"
  "find_program xgettext always gettext"
  "find_program msgfmt always gettext"
  "find_program msgmerge always gettext"
  "find_program pkg-config always pkgconf"
  "find_program pkgconf always pkgconf"
  "find_program readelf always g++"
  "find_package Qt6 optional qt6-base-dev"
  "find_package Qt6Quick optional qt6-declarative-dev"
  "qml_module QtQml optional qml6-module-qtqml"
  "qml_module QtQml.Models optional qml6-module-qtqml-models"
  "qml_module QtQml.WorkerScript optional qml6-module-qtqml-workerscript"
  "qml_module QtQuick optional qml6-module-qtquick"
  "qml_module QtQuick.Window optional qml6-module-qtquick-window"
  "qml_module QtQuick.Templates optional qml6-module-qtquick-templates"
  "qml_module QtQuick.Controls optional qml6-module-qtquick-controls"
  "qml_module QtQuick.Layouts optional qml6-module-qtquick-layouts"
  "qt_platform offscreen optional qt6-qpa-plugins fonts-dejavu-core"
  "tool Xvfb optional xvfb"
  "tool zenity optional zenity"
  "sanitizer clang++ optional libclang-rt-14-dev"
  "find_package benchmark optional libbenchmark-dev"
  "find_package absl optional libabsl-dev"
  "find_package Boost optional libboost-dev"
  "find_package tsl-ordered-map optional libtsl-ordered-map-dev"
  "find_package Doxygen optional doxygen"
  "find_package BrackenmoorCommon optional -")

# brackenmoor_debian_packages(<out> <kind> <name>)
#   Sets <out> to the packages of the row <kind> <name> (empty when the table has none) and
#   <out>_WHEN to its "when".
function(brackenmoor_debian_packages out kind name)
  set(packages "")
  set(when "")
  foreach(row IN LISTS BRACKENMOOR_DEBIAN_PACKAGES)
    string(REPLACE " " ";" fields "${row}")
    list(POP_FRONT fields row_kind row_name row_when)
    if(row_kind STREQUAL kind AND row_name STREQUAL name)
      list(REMOVE_ITEM fields "-")
      set(packages ${fields})
      set(when ${row_when})
      break()
    endif()
  endforeach()
  set(${out} ${packages} PARENT_SCOPE)
  set(${out}_WHEN ${when} PARENT_SCOPE)
endfunction()
