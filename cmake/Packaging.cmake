# Installation of the desktop integration and the bundled fonts, and the Debian package
# (cpack -G DEB). The programs install themselves where they are defined.

# Who answers for the package. Debian's own tools take the packager from DEBFULLNAME and
# DEBEMAIL; next comes the identity git commits under; last the project's address.
# Reserved names (example.*, .invalid, .test, localhost) are refused: lintian lets most
# of them pass, but no mail to them ever arrives.
set(zelvar_reserved_host
    "(^|\\.)(example|invalid|test|localhost|local|localdomain)$|(^|\\.)example\\.(com|net|org)$|^[^.]*$")
set(zelvar_maintainer "Zelvar developers <zelvar@users.noreply.github.com>")
if(DEFINED ENV{DEBEMAIL} AND "$ENV{DEBEMAIL}" MATCHES "<")
  set(zelvar_candidate "$ENV{DEBEMAIL}")
elseif(DEFINED ENV{DEBEMAIL} AND DEFINED ENV{DEBFULLNAME})
  set(zelvar_candidate "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} config user.name
                  OUTPUT_VARIABLE zelvar_git_name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} config user.email
                  OUTPUT_VARIABLE zelvar_git_mail OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(zelvar_candidate "${zelvar_git_name} <${zelvar_git_mail}>")
endif()
if(zelvar_candidate MATCHES "^[^<>]+ <[^<>@ ]+@([^<>@ ]+)>$")
  string(TOLOWER "${CMAKE_MATCH_1}" zelvar_host)
  if(NOT zelvar_host MATCHES "${zelvar_reserved_host}")
    set(zelvar_maintainer "${zelvar_candidate}")
  endif()
endif()
set(ZELVAR_MAINTAINER "${zelvar_maintainer}"
    CACHE STRING "Maintainer of the Debian package: \"Name <address>\"")
if(NOT ZELVAR_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@([^<>@ ]+)>$")
  message(FATAL_ERROR "ZELVAR_MAINTAINER must read \"Name <address>\", not \"${ZELVAR_MAINTAINER}\"")
endif()
string(TOLOWER "${CMAKE_MATCH_1}" zelvar_host)
if(zelvar_host MATCHES "${zelvar_reserved_host}")
  message(WARNING "ZELVAR_MAINTAINER: ${zelvar_host} is a reserved name that receives no mail")
endif()

# The date the changelog, the manual pages and the AppStream release carry: that of the
# last commit (or SOURCE_DATE_EPOCH), so that the same source gives the same package.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE zelvar_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE zelvar_git_result ERROR_QUIET)
  if(zelvar_git_result EQUAL 0 AND zelvar_epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${zelvar_epoch})
  endif()
endif()
string(TIMESTAMP ZELVAR_RELEASE_TIME "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP ZELVAR_RELEASE_DAY "%Y-%m-%d" UTC)
if(DEFINED zelvar_epoch)
  unset(ENV{SOURCE_DATE_EPOCH})
endif()

# Debian's documentation files are compressed with gzip -n -9: no name or time stamp in
# the header, so that the same text always gives the same bytes.
find_program(ZELVAR_GZIP gzip REQUIRED)
function(zelvar_gzipped_doc template name destination)
  set(text ${CMAKE_CURRENT_BINARY_DIR}/packaging/${name})
  configure_file(${template} ${text} @ONLY)
  add_custom_command(OUTPUT ${text}.gz
                     COMMAND ${ZELVAR_GZIP} -n -9 -f -k ${text}
                     DEPENDS ${text}
                     COMMENT "Compressing ${name}"
                     VERBATIM)
  set_property(GLOBAL APPEND PROPERTY zelvar_gzipped_docs ${text}.gz)
  install(FILES ${text}.gz DESTINATION ${destination})
endfunction()

if(ZELVAR_BUILD_WINDOW)
  install(FILES ${PROJECT_SOURCE_DIR}/app/window/zelvar.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/window/resources/zelvar.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/window/resources/zelvar.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/io.github.zelvar.zelvar.metainfo.xml.in
                 ${CMAKE_CURRENT_BINARY_DIR}/packaging/io.github.zelvar.zelvar.metainfo.xml @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/io.github.zelvar.zelvar.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  zelvar_gzipped_doc(${PROJECT_SOURCE_DIR}/docs/man/zelvar.1.in zelvar.1
                     ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(ZELVAR_BUILD_CONVERT)
  zelvar_gzipped_doc(${PROJECT_SOURCE_DIR}/docs/man/zelvar-convert.1.in zelvar-convert.1
                     ${CMAKE_INSTALL_MANDIR}/man1)
endif()
# Debian's places, whatever the prefix: CMAKE_INSTALL_DOCDIR would spell the project's
# name with a capital.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zelvar)
# The package is made from Zelvar's own tree, with no separate upstream release: a
# native package in Debian's terms, with Zelvar's version and the one changelog.gz.
zelvar_gzipped_doc(${PROJECT_SOURCE_DIR}/packaging/changelog.in changelog
                   ${CMAKE_INSTALL_DATADIR}/doc/zelvar)
get_property(zelvar_docs GLOBAL PROPERTY zelvar_gzipped_docs)
add_custom_target(zelvar_package_docs ALL DEPENDS ${zelvar_docs})

# The fonts Zelvar brings along; the programs look for them in ../share/zelvar/fonts.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/fonts/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zelvar/fonts)

set(CPACK_PACKAGE_NAME zelvar)
set(CPACK_PACKAGE_VENDOR "Zelvar developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${ZELVAR_MAINTAINER}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY zelvar)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# The lines as Debian shows them: a line break where one is wanted, none longer than 79.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Zelvar sets Arabic text for programs that neither join Arabic letters nor lay"
       "text out from right to left. It converts Arabic into the byte codes of the QV"
       "fonts, in which every code holds one ready-made glyph: letters joined and"
       "ligated, numbers kept left to right, the text in visual order, broken into"
       "lines of a pixel width measured in the font, and optionally justified with"
       "kashidas."
       ""
       "The package holds the window (zelvar), the command-line converter"
       "(zelvar-convert) and a free font in the QV layout, QVZelvarNaskh.")
# The libraries the programs link are found by dpkg-shlibdeps; what Qt loads at run time
# (the platform plugins) and the face that shows the Arabic captions are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs open FreeType only when a face must be measured, out of the scan's sight.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core, libfreetype6 (>= 2.2.1)")
# Qt's own texts (the text box's context menu) in Arabic; the window works without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")

include(CPack)
