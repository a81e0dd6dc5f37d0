# Installs Dunvari the way Linux desktop programs are delivered, and packs it for Debian 12.

install(FILES ${PROJECT_SOURCE_DIR}/resources/com.orrimet.Dunvari.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/dunvari.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/resources/com.orrimet.Dunvari.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dunvari)
set(CPACK_PACKAGE_VENDOR Orrimet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "download time of a file over a line of a given speed")
set(CPACK_PACKAGE_CONTACT "Orrimet <dunvari@orrimet.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Browse drives, folders and files in one window, pick a line speed in baud and a size\n unit, and the info bar shows the speed, the file's size and the download time.")
# dpkg-shlibdeps finds the linked Qt libraries (without it CPack only warns, so scripts/package
# checks the result); the SVG plugins that draw the icon are loaded at run time, so they are
# named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6 (>= 6.4)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
include(CPack)
