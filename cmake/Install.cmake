# SPDX-License-Identifier: GPL-3.0-or-later
# The program finds colors.stg beside its executable, so both live in a private folder
# under libexec; bin/ only holds a relative link to it, which keeps a DESTDIR staging
# tree and a relocated prefix working.
include(GNUInstallDirs)

set(TINTPAD_APP_ID org.example.Tintpad)
set(TINTPAD_PRIVATE_DIR ${CMAKE_INSTALL_LIBEXECDIR}/tintpad)
set(TINTPAD_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/data/desktop)

install(TARGETS tintpad RUNTIME DESTINATION ${TINTPAD_PRIVATE_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/colors.stg DESTINATION ${TINTPAD_PRIVATE_DIR})

file(RELATIVE_PATH TINTPAD_LINK_TARGET /${CMAKE_INSTALL_BINDIR} /${TINTPAD_PRIVATE_DIR}/tintpad)
install(CODE "
  set(link \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tintpad\")
  get_filename_component(bin_dir \"\$ENV{DESTDIR}\${link}\" DIRECTORY)
  message(STATUS \"Installing: \${bin_dir}/tintpad -> ${TINTPAD_LINK_TARGET}\")
  file(MAKE_DIRECTORY \"\${bin_dir}\")
  file(CREATE_LINK \"${TINTPAD_LINK_TARGET}\" \"\${bin_dir}/tintpad\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")
")

install(FILES ${TINTPAD_DESKTOP_DIR}/${TINTPAD_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TINTPAD_DESKTOP_DIR}/${TINTPAD_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TINTPAD_DESKTOP_DIR}/${TINTPAD_APP_ID}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
install(FILES ${TINTPAD_DESKTOP_DIR}/${TINTPAD_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/tintpad.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tintpad)
