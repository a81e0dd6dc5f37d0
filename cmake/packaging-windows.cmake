# Dunvari for Windows as one folder that runs wherever it is put: the program, the Qt DLLs and
# plugins it loads and the MinGW runtime. CPack packs the folder as a zip; the target `installer`
# makes the per-user installer from the same folder with NSIS.
include(${PROJECT_SOURCE_DIR}/cmake/windows-runtime.cmake)

install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
        ${DUNVARI_MINGW_RUNTIME} DESTINATION .)
# Qt looks for its plugins beside the program too.
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
install(FILES $<TARGET_FILE:Qt6::QICOPlugin> DESTINATION imageformats)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Dunvari)
set(CPACK_PACKAGE_VENDOR Orrimet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME Dunvari-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)

find_program(DUNVARI_MAKENSIS makensis)
configure_file(${PROJECT_SOURCE_DIR}/resources/dunvari.nsi.in ${PROJECT_BINARY_DIR}/dunvari.nsi @ONLY)
set(DUNVARI_INSTALLER ${PROJECT_BINARY_DIR}/Dunvari-${PROJECT_VERSION}-win64-setup.exe)
add_custom_target(installer
    COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR} -DMAKENSIS=${DUNVARI_MAKENSIS}
            -DSCRIPT=${PROJECT_BINARY_DIR}/dunvari.nsi -DOUTPUT=${DUNVARI_INSTALLER}
            -P ${PROJECT_SOURCE_DIR}/cmake/make-installer.cmake
    DEPENDS dunvari
    COMMENT "Making ${DUNVARI_INSTALLER}"
    VERBATIM)
