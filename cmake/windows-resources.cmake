# The Windows resources of the program: the icon MAINICON and the version record, from the
# project's version. The .ico is made by scripts/make-windows-icon and committed.
set(DUNVARI_ICON ${PROJECT_SOURCE_DIR}/resources/dunvari.ico)
configure_file(${PROJECT_SOURCE_DIR}/resources/dunvari.rc.in ${PROJECT_BINARY_DIR}/dunvari.rc @ONLY)
add_library(dunvari_windows_resources OBJECT ${PROJECT_BINARY_DIR}/dunvari.rc)
set_source_files_properties(${PROJECT_BINARY_DIR}/dunvari.rc PROPERTIES OBJECT_DEPENDS ${DUNVARI_ICON})
add_library(dunvari::windows_resources ALIAS dunvari_windows_resources)
