# Unicode's simple case folding (statuses C and S of CaseFolding.txt), from Debian's unicode-data,
# turned into a C++ table at configure time: CMake alone, as a fresh system may have no Python.
set(DUNVARI_CASE_FOLDING_FILE "/usr/share/unicode/CaseFolding.txt"
    CACHE FILEPATH "Unicode's CaseFolding.txt (Debian package unicode-data)")
if(NOT EXISTS "${DUNVARI_CASE_FOLDING_FILE}")
  message(FATAL_ERROR "${DUNVARI_CASE_FOLDING_FILE} is missing: install unicode-data")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${DUNVARI_CASE_FOLDING_FILE}")

# Writes content to path only when it differs, so that an unchanged table rebuilds nothing.
function(dunvari_write_if_changed path content)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

# Rows "{from, to}," in the file's order, which is that of the code points.
function(dunvari_case_folding_table output)
  file(STRINGS "${DUNVARI_CASE_FOLDING_FILE}" rows REGEX "^[0-9A-F]+; [CS]; [0-9A-F]+;")
  set(table "// Generated from ${DUNVARI_CASE_FOLDING_FILE}.\n")
  foreach(row IN LISTS rows)
    string(REGEX MATCH "^([0-9A-F]+); [CS]; ([0-9A-F]+);" _ "${row}")
    string(APPEND table "{0x${CMAKE_MATCH_1}, 0x${CMAKE_MATCH_2}},\n")
  endforeach()
  dunvari_write_if_changed("${output}" "${table}")
endfunction()

# The whole file as a C++ string literal, for a test that reads it on its own.
function(dunvari_case_folding_text output)
  file(READ "${DUNVARI_CASE_FOLDING_FILE}" text)
  dunvari_write_if_changed("${output}" "R\"unicode(${text})unicode\"\n")
endfunction()
