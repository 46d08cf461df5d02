# SPDX-License-Identifier: MIT
# What `cmake --install` puts in place beyond the folders' own rules, and the
# Debian package of all of it (`cpack -G DEB` in the build folder).

# The window program lives in src/app; it is installed here, after every
# folder has been read, so this file holds the whole install layout.
if(TARGET gaming-mouse)
    install(TARGETS gaming-mouse RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(CPACK_PACKAGE_NAME gaming-mouse)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Gaming Mouse developers")
set(CPACK_PACKAGE_CONTACT "${GM_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL ${PROJECT_HOMEPAGE_URL})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# CPack indents the lines and turns the empty one into the paragraph mark.
# Lines stay well inside 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A skinned window with a tray icon that edits the five profiles stored in\n"
    "the mouse (DPI levels, report rate, lift-off, debounce, power saving,\n"
    "lighting, button functions), manages a macro library uploaded into the\n"
    "mouse, and shows an on-screen display for changes made on the mouse\n"
    "itself. It starts when the mouse is plugged in.\n"
    "\n"
    "gaming-mouse-ctl does the same work from a terminal.")

# The package installs into /usr whatever prefix the build was configured
# with. DESTDIR staging keeps CMAKE_INSTALL_PREFIX at /usr while installing,
# so the rules that depend on it (the autostart entry's /etc) see the real one.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The debugging symbols stay in the build folder.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Qt, libudev and the C++ runtime, as the binaries need them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Chinese language file needs a CJK font to be readable; a Wayland
# session without an X server for X11 programs needs Qt's Wayland plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-zenhei, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/data/packaging/postinst
    ${PROJECT_SOURCE_DIR}/data/packaging/postrm
    ${PROJECT_SOURCE_DIR}/data/packaging/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
