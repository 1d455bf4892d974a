# Install rules (GNUInstallDirs under CMAKE_INSTALL_PREFIX) and the Debian package (`make package`).

install(TARGETS xsp-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(XSP_BUILD_GUI)
  install(TARGETS xsp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The plug-in interface, for people writing a laser driver.
install(FILES ${CMAKE_SOURCE_DIR}/include/xsp/kvdriver.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/xsp)

set(CPACK_PACKAGE_NAME xsp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Kestrava)
set(CPACK_PACKAGE_CONTACT "XSP maintainers <xsp@kestrava.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "show editor for the Zephra laser show player")
set(CPACK_PACKAGE_INSTALL_DIRECTORY xsp)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_NAME xsp)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.kestrava.com/xsp")
# Liberation Sans stands in for Arial, the start-up font of the running text; mkfs.fat formats
# a card as FAT16.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, udisks2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "dosfstools")
set(CPACK_PACKAGE_DESCRIPTION
    "XSP builds laser shows for the Zephra, a standalone player that plays its
shows from a CompactFlash card: 64 animation slots filled from ILDA and other
laser frame files, 64 running texts, 64 beams and 64 chasers, with their
playback settings, effects and DMX values.

It previews animations and running text on screen, or on a laser through
driver plug-ins, saves shows as session files (.kvs) and writes them to the
player's card. The package holds the window program xsp and the command line
xsp-cli, which does the same work from scripts.")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
include(CPack)
