# The launcher's code as one library per floor of src/floors.txt, lowest first: scf_platform,
# scf_release, ... Each links only the floor below it, so a floor sees its own code and what
# stands under it, never what stands above. Headers are found the same way: each floor adds an
# include folder of its own, <build>/floors/<name>, holding a link to each of its folders of
# src/, so a file that includes a header of a higher floor does not compile. Each folder of src/
# lists its sources in its own CMakeLists.txt, for the floor's library in SCF_FLOOR_TARGET.
# SCF_TOP_FLOOR names the highest. The libraries are made in the top directory, where the
# generated sources are.
file(STRINGS ${CMAKE_SOURCE_DIR}/src/floors.txt scf_floor_lines REGEX "^[a-z]")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/floors.txt)
set(SCF_TOP_FLOOR "")
foreach(line IN LISTS scf_floor_lines)
  if(NOT line MATCHES "^([a-z_]+):[ ]*([a-z_ ]+)$")
    message(FATAL_ERROR "src/floors.txt: \"${line}\" is not \"name: folder ...\"")
  endif()
  set(scf_floor_name ${CMAKE_MATCH_1})
  set(SCF_FLOOR_TARGET scf_${scf_floor_name})
  string(STRIP "${CMAKE_MATCH_2}" scf_floor_folders)
  string(REGEX REPLACE " +" ";" scf_floor_folders "${scf_floor_folders}")
  add_library(${SCF_FLOOR_TARGET} STATIC)
  set(scf_floor_includes ${CMAKE_BINARY_DIR}/floors/${scf_floor_name})
  file(REMOVE_RECURSE ${scf_floor_includes})
  file(MAKE_DIRECTORY ${scf_floor_includes})
  foreach(folder IN LISTS scf_floor_folders)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${scf_floor_includes}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${SCF_FLOOR_TARGET} PUBLIC ${scf_floor_includes})
  # -Wrestrict: GCC 12 reports false positives inside std::string.
  target_compile_options(${SCF_FLOOR_TARGET} PRIVATE -Wall -Wextra -Wno-restrict)
  if(SCF_TOP_FLOOR)
    target_link_libraries(${SCF_FLOOR_TARGET} PUBLIC ${SCF_TOP_FLOOR})
  endif()
  foreach(folder IN LISTS scf_floor_folders)
    add_subdirectory(${CMAKE_SOURCE_DIR}/src/${folder})
  endforeach()
  set(SCF_TOP_FLOOR ${SCF_FLOOR_TARGET})
endforeach()
