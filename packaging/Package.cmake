# `cpack -G DEB` in a build folder makes a Debian package of what `cmake --install` lays out
# (packaging/CMakeLists.txt), installed under /usr. Build it from an optimised build:
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQIV_BUILD_TESTS=OFF
#   cmake --build build-release && cd build-release && cpack -G DEB
set(CPACK_PACKAGE_NAME ${QIV_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Qivara Software")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Qivara Software <support@qivara.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "inventory keeper for the things you own")
set(CPACK_PACKAGE_HOMEPAGE_URL ${QIV_PROJECT_URL})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Nothing but the install rules: no source package, no other generator by default.
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description under the summary; CPack indents its lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "QIV keeps an inventory of household goods, collections and equipment. Each
inventory is one file, with folders beside it for the pictures and documents
attached to items.

It lists, sorts and filters items, records dated valuations, keeps categories,
locations, owners and yearly escalation rates, and prints grouped reports that
estimate what each item is worth today.")
# The libraries the programs link come from dpkg-shlibdeps (libheif for HEIC pictures among
# them); Qt's platform plugins (the window on X11 and Wayland), its SQLite driver (the help's
# index) and its image format plugins (WebP and TIFF pictures) are loaded at run time, unseen by it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite, qt6-image-formats-plugins")
# The fonts the reports are laid out with, and the desktop's opener for attached files.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-dejavu-core, xdg-utils")
# The desktop database, MIME database and icon cache are updated by the triggers of the
# packages that own them: no maintainer scripts.

# The package's change log, which Debian expects beside the copyright file.
execute_process(COMMAND date -u -R -d "${QIV_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE QIV_RELEASE_STAMP OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.Debian.in
  ${CMAKE_BINARY_DIR}/packaging/changelog.Debian @ONLY)
qiv_gzip(${CMAKE_BINARY_DIR}/packaging/changelog.Debian
  ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
  DESTINATION share/doc/${QIV_PACKAGE_NAME})

include(CPack)
