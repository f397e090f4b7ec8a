# The Debian package (CPack, DEB generator): what `cmake --install` puts under a prefix, under
# /usr, depending on the Debian packages of the shared libraries the binary links and of the
# fonts the UI kit finds through fontconfig. `scripts/package` builds it.

# Installing builds only what it installs (scripts/package builds the binary first), not every
# test and benchmark.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The fonts the UI kit asks fontconfig for: DejaVu Sans (the default), and for what it lacks
# Droid Sans Fallback (CJK), Nanum (Hangul) and Noto Color Emoji.
set(ORB_PACKAGE_FONT_DEPENDS "fonts-dejavu-core, fonts-droid-fallback, fonts-nanum, fonts-noto-color-emoji"
    CACHE STRING "Debian packages of the system fonts the UI kit uses")
# The shared libraries' packages, for a machine without dpkg-shlibdeps to read them off the binary.
set(ORB_PACKAGE_LIBRARY_DEPENDS
    "libc6, libgcc-s1, libstdc++6, libcurl4, libsqlite3-0, libsodium23, libzstd1, libxxhash0, libpng16-16, libfreetype6, libfontconfig1, libluajit-5.1-2"
    CACHE STRING "Debian packages of the shared libraries orbhost links (used when dpkg-shlibdeps is missing)")
# A build tree configured before the fonts came through fontconfig keeps the old defaults in its
# cache: they are brought up to date (a value set by hand stays).
if(ORB_PACKAGE_FONT_DEPENDS STREQUAL "fonts-dejavu-core, fonts-droid-fallback")
  set_property(CACHE ORB_PACKAGE_FONT_DEPENDS PROPERTY VALUE
               "fonts-dejavu-core, fonts-droid-fallback, fonts-nanum, fonts-noto-color-emoji")
endif()
string(REPLACE "libfreetype6, libluajit" "libfreetype6, libfontconfig1, libluajit" _orb_library_depends
       "${ORB_PACKAGE_LIBRARY_DEPENDS}")
set_property(CACHE ORB_PACKAGE_LIBRARY_DEPENDS PROPERTY VALUE "${_orb_library_depends}")

set(ORB_PACKAGE_NAME orbhost CACHE STRING "The Debian package's name (a game's client build names its own)")
set(CPACK_PACKAGE_NAME ${ORB_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "headless native host of Lua-scripted game clients")
set(CPACK_PACKAGE_DESCRIPTION
    "orbhost runs a Lua-scripted game client headless: its whole boot (consent, login, the account check, hot update of content bundles and Lua plugins) against dev servers or a game's own, the content pipeline (pack), the dev servers (serve) and a game's content folder to start from (new).")
set(CPACK_PACKAGE_CONTACT "orbhost developers <orbhost@localhost>")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
find_program(ORB_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(ORB_FILE_COMMAND file)
if(ORB_DPKG_SHLIBDEPS AND ORB_FILE_COMMAND)
  # Read off the binary, with the versions it needs; the fonts are not libraries, so listed.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${ORB_PACKAGE_FONT_DEPENDS}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${ORB_PACKAGE_LIBRARY_DEPENDS}, ${ORB_PACKAGE_FONT_DEPENDS}")
endif()
include(CPack)
