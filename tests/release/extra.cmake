# The catalogues against the sources: the template holds every text of src/ as xgettext
# extracts it, and every catalogue of po/LINGUAS translates each of them, none fuzzy, passing
# msgfmt --check (scripts/po.sh check says which text is missing or wrong).
if(NOT CMAKE_CROSSCOMPILING)
  add_test(NAME catalogues_match_the_sources COMMAND ${CMAKE_SOURCE_DIR}/scripts/po.sh check)
  set_tests_properties(catalogues_match_the_sources PROPERTIES LABELS unit-release)
endif()
