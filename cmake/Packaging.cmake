# The Debian package: `cpack -G DEB` in a build directory (after the build) writes
# lignoscope_<version>_amd64.deb with everything `cmake --install` puts in place, the program
# stripped, and the dependencies that dpkg-shlibdeps (dpkg-dev) computes from the program.
#
# Version: the project's version, 1.1.0.20, is already a valid Debian version (digits and dots,
# starting with a digit). It has no Debian revision ("-1") because the package is made by the
# project itself from its own tree, like a Debian native package; a distribution that packages
# the program later adds its revision, and 1.1.0.20-1 sorts after 1.1.0.20. Being native, the
# package's changelog is /usr/share/doc/lignoscope/changelog.gz.
set(LIGNOSCOPE_PACKAGE_CONTACT "Lignoscope developers <lignoscope@users.noreply.github.com>"
    CACHE STRING "Maintainer of the Debian package (name <address>)")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lignoscope)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${LIGNOSCOPE_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_VENDOR "The Lignoscope developers")
# Only the files of the install rules, under /usr, with the binary stripped of its symbols and
# debugging sections (the build keeps them).
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The directories CPack makes itself (usr/) 0755 too, whatever the umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/lignoscope/lignoscope)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The labels are laid out for Liberation Sans; any sans-serif face works, with other widths.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation2)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"counts, to the second, the time spent connected to the Internet
Lignoscope checks once a second whether the machine has a default route
through an interface that is up, counts every connected second and charges
each new connection a fixed ten seconds. The running total is kept across
runs in the file decompte_internet.log of the directory it is started from.

A small skin window hangs from the top edge of the screen and a tray icon,
animated while connected, shows the state. The user interface is in French.")

include(CPack)
