# The project's identity for the programs (version, application id) and the Debian
# package made by CPack (scripts/package.sh). What goes into the package is what
# `cmake --install` installs (data/CMakeLists.txt, tools/CMakeLists.txt); the
# package installs it under /usr.

# The reverse-DNS application id: the desktop entry is installed as
# ${SELWICK_APP_ID}.desktop and the AppStream metainfo carries the same id.
set(SELWICK_APP_ID "io.github.selwick.Selwick")

# The date this version was released (YYYY-MM-DD): the AppStream release and the
# Debian changelog's entry. Set it with the version in project().
set(SELWICK_RELEASE_DATE "2026-12-13")
set(SELWICK_COPYRIGHT_YEARS "2026")

# The screenshot software centres show: the help picture window.png (the window on
# 14 April 2010, built into bin/pictures) where the project publishes it.
set(SELWICK_SCREENSHOT_URL "https://selwick.github.io/pictures/window.png" CACHE STRING
    "Address of the published window picture, for the AppStream metainfo")

# SelwickProject.h: SELWICK_VERSION and SELWICK_APP_ID for the programs. Only the
# targets that link selwick_project_info are compiled again when they change.
configure_file(${CMAKE_CURRENT_LIST_DIR}/SelwickProject.h.in
               ${CMAKE_BINARY_DIR}/project-info/SelwickProject.h @ONLY)
add_library(selwick_project_info INTERFACE)
target_include_directories(selwick_project_info INTERFACE ${CMAKE_BINARY_DIR}/project-info)

# --- Debian package ------------------------------------------------------------
set(SELWICK_MAINTAINER "Selwick maintainers <maintainers@users.noreply.c-seed-e59c231a.example>"
    CACHE STRING "The Debian package's Maintainer field: a name and an address in angle brackets")
# The Debian revision: 1 for the first package of an upstream version.
set(SELWICK_DEBIAN_REVISION 1)
set(SELWICK_DEBIAN_VERSION ${PROJECT_VERSION}-${SELWICK_DEBIAN_REVISION})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME selwick)
set(CPACK_PACKAGE_VENDOR "Selwick")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${SELWICK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chart of the Moon's phase, distance and declination")
# The extended description: lines as they stand in the control file (under 80
# characters), paragraphs separated by an empty line.
set(CPACK_PACKAGE_DESCRIPTION
"Selwick charts the Moon's cycles for any month from 1900 to 2100: the
Moon's phase, distance, declination and ecliptic latitude on one chart,
with ticks at their turning points, or one day in detail with the exact
times of its events. Under the chart it lists the selected day's lunar
events (New and Full Moon with their eclipses, apogee and perigee,
declination and latitude extremes) and the planets' distance and
declination extremes.

The package holds the window (selwick), a command-line program that prints
the Moon's position, the day's events and the chart's samples or draws the
chart to a file (selwick-cli), the generator of the event files
(selwick-events), and the event files for 1900 to 2100.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SELWICK_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(SELWICK_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SELWICK_HOMEPAGE})
endif()
# The shared libraries the programs link come from dpkg-shlibdeps; these two are
# read at run time without being linked: the time-zone database behind named
# zones, and Liberation Sans, the chart's text font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "tzdata, fonts-liberation")
# The ephemeris files: needed only to generate event files again with
# selwick-events and by the chart's ephemeris mode; the package brings its own
# event files.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "swe-basic-data")
# Owner root, modes 0755/0644 whatever the build tree's umask.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
