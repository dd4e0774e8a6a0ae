# Installation of the desktop integration and the bundled fonts, and the Debian package
# (cpack -G DEB). The programs install themselves where they are defined.

if(ZELVAR_BUILD_WINDOW)
  install(FILES ${PROJECT_SOURCE_DIR}/app/window/zelvar.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/window/resources/zelvar.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/window/resources/zelvar.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# The fonts Zelvar brings along; the programs look for them in ../share/zelvar/fonts.
if(EXISTS ${PROJECT_SOURCE_DIR}/fonts)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/fonts/
          DESTINATION ${CMAKE_INSTALL_DATADIR}/zelvar/fonts)
endif()

set(CPACK_PACKAGE_NAME zelvar)
set(CPACK_PACKAGE_VENDOR "Zelvar developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "Zelvar developers <zelvar@localhost>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY zelvar)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_PACKAGE_DESCRIPTION
    "Zelvar sets Arabic text for programs that neither join Arabic letters nor lay \
text out right to left. It converts Arabic into the byte codes of the QV fonts: \
letters joined and ligated, numbers kept left to right, the text in visual order, \
broken into lines of a measured pixel width, optionally justified with kashidas. \
It has a window (zelvar) and a command line (zelvar-convert).")
# The libraries the programs link are found by dpkg-shlibdeps; what Qt loads at run time
# (the platform plugins) and the face that shows the Arabic captions are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
# Qt's own texts (the text box's context menu) in Arabic; the window works without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")

include(CPack)
