# What `cmake --install` puts under the prefix, and the Debian package CPack makes of it:
# the program, its icon in the hicolor theme at every drawn size, the desktop entry that
# puts it into the desktop's menus and the AppStream file that software centres read.
include(GNUInstallDirs)

set(TALLOWFEN_APP_ID com.corvistone.Tallowfen)
set(TALLOWFEN_RESOURCES ${PROJECT_SOURCE_DIR}/resources)

install(TARGETS tallowfen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(size 16 32 48 64 128 256)
  install(FILES ${TALLOWFEN_RESOURCES}/icons/hicolor/${size}x${size}/apps/${TALLOWFEN_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${TALLOWFEN_RESOURCES}/icons/tallowfen.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${TALLOWFEN_APP_ID}.svg)
install(FILES ${TALLOWFEN_RESOURCES}/${TALLOWFEN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TALLOWFEN_RESOURCES}/${TALLOWFEN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# `cpack` in the build folder makes tallowfen_<version>-<release>_<arch>.deb. The shared
# libraries' packages are found by dpkg-shlibdeps; what the program reaches by other means
# than linking is named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tallowfen)
set(CPACK_PACKAGE_VENDOR Corvistone)
set(CPACK_PACKAGE_CONTACT "Corvistone <support@corvistone.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Folder browser, hot-key launcher and file finder")
set(CPACK_PACKAGE_DESCRIPTION
    "Tallowfen shows folders and volumes in a browser window, keeps applications with their\
 documents, web links and named sets behind a global hot key, finds files by name and\
 date, and exports a folder's file list as text.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://www.corvistone.example/)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The exported symbols that name our functions in an error's stack stay; debug information goes.
set(CPACK_STRIP_FILES ON)
# Qt's D-Bus module needs the bus; the platform plug-in for X11 comes with libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "dbus, hicolor-icon-theme")
# Bundle icons (.icns), volumes that can be ejected, and commands run as administrator.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, shared-mime-info, udisks2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pkexec")
include(CPack)
