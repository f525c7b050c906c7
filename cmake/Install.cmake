# Where an installed Kelvane puts its files (under CMAKE_INSTALL_PREFIX), and
# the Debian package CPack builds from them (scripts/package.sh).
include(GNUInstallDirs)

set(KVL_APP_ID org.kelvane.Kelvane)
install(TARGETS Kelvane kelvane-scan kvlUpdate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The desktop entry also marks the copy as installed: such a copy keeps its
# files in the XDG folders even when its own folder is writable (root).
install(FILES resources/${KVL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/${KVL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/${KVL_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES resources/completion/kelvane-scan DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# PNG icons in the usual sizes, drawn from the SVG at build time.
find_program(KVL_RSVG_CONVERT rsvg-convert)
if(KVL_RSVG_CONVERT)
  set(icon_outputs)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}/${KVL_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
      COMMAND ${KVL_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${CMAKE_SOURCE_DIR}/resources/${KVL_APP_ID}.svg
      DEPENDS ${CMAKE_SOURCE_DIR}/resources/${KVL_APP_ID}.svg VERBATIM)
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    list(APPEND icon_outputs ${png})
  endforeach()
  add_custom_target(kvl_icons ALL DEPENDS ${icon_outputs})
else()
  message(WARNING "rsvg-convert not found: only the SVG icon is installed (scripts/install-deps.sh installs it)")
endif()

# Man pages from their scdoc sources, compressed as Debian keeps them.
find_program(KVL_SCDOC scdoc)
if(KVL_SCDOC)
  set(man_outputs)
  foreach(page Kelvane kelvane-scan kvlUpdate)
    set(source ${CMAKE_SOURCE_DIR}/doc/man/${page}.1.scd)
    set(out ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND sh -c "${KVL_SCDOC} < '${source}' | gzip -9n > '${out}'"
      DEPENDS ${source} VERBATIM)
    install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    list(APPEND man_outputs ${out})
  endforeach()
  add_custom_target(kvl_man ALL DEPENDS ${man_outputs})
else()
  message(WARNING "scdoc not found: the man pages are not built (scripts/install-deps.sh installs it)")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kelvane developers <dev@kelvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find duplicate files and remove the copies you choose")
set(CPACK_PACKAGE_DESCRIPTION
    "Kelvane finds duplicate files by name, content, song title, similar name or similar picture\nand removes the copies you tick. It also finds duplicate mails, contacts, bookmarks, junk files\nand workbook rows, and synchronises folders.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Found at run time, not linked: xdg-open for "open" and the URW fonts libwmf draws with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, fonts-urw-base35")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.kelvane.example")
set(CPACK_STRIP_FILES ON)
include(CPack)
