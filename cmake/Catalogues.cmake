# The interface's catalogues (po/<code>.po for each code of po/LINGUAS), checked by gettext's
# msgfmt --check and compiled into one C++ source of the release floor: a release cannot lose
# them, and the launcher needs no gettext library at run time.
find_program(SCF_MSGFMT msgfmt REQUIRED NO_CMAKE_FIND_ROOT_PATH)
if(NOT Python3_EXECUTABLE)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
endif()
set(SCF_PO_DIR ${CMAKE_SOURCE_DIR}/po)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SCF_PO_DIR}/LINGUAS)
file(STRINGS ${SCF_PO_DIR}/LINGUAS scf_linguas_lines REGEX "^[^#]")
string(REGEX REPLACE "[ \t]+" ";" scf_linguas "${scf_linguas_lines}")
set(scf_po_files "")
foreach(code IN LISTS scf_linguas)
  if(code)
    list(APPEND scf_po_files ${SCF_PO_DIR}/${code}.po)
  endif()
endforeach()
set(SCF_CATALOGUES_SOURCE ${SCF_GENERATED_DIR}/catalogues.cpp)
add_custom_command(
  OUTPUT ${SCF_CATALOGUES_SOURCE}
  COMMAND ${Python3_EXECUTABLE} -B -I ${CMAKE_SOURCE_DIR}/cmake/po_catalogues.py
    --po-dir ${SCF_PO_DIR} --msgfmt ${SCF_MSGFMT} --out ${SCF_CATALOGUES_SOURCE}
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/po_catalogues.py ${SCF_PO_DIR}/LINGUAS ${scf_po_files}
  COMMENT "Checking and compiling the catalogues (po/*.po)"
  VERBATIM)
