# SPDX-License-Identifier: MIT
# The release history, read from CHANGELOG.md ("## [1.2.3] - YYYY-MM-DD"
# headings, newest first). The newest release must be the project's version:
# a version raised in one place and not the other stops the build here.
# Sets GM_RELEASE_VERSIONS and GM_RELEASE_DATES, in the same order.

set(GM_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GM_CHANGELOG})
file(STRINGS ${GM_CHANGELOG} gm_release_headings
     REGEX "^## \\[[0-9]+\\.[0-9]+\\.[0-9]+\\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
set(GM_RELEASE_VERSIONS)
set(GM_RELEASE_DATES)
foreach(heading ${gm_release_headings})
    string(REGEX MATCH "\\[([^]]+)\\] - (.+)$" _ "${heading}")
    list(APPEND GM_RELEASE_VERSIONS ${CMAKE_MATCH_1})
    list(APPEND GM_RELEASE_DATES ${CMAKE_MATCH_2})
endforeach()
if(NOT GM_RELEASE_VERSIONS)
    message(FATAL_ERROR "CHANGELOG.md names no release (\"## [X.Y.Z] - YYYY-MM-DD\")")
endif()
list(GET GM_RELEASE_VERSIONS 0 gm_newest_release)
if(NOT gm_newest_release VERSION_EQUAL PROJECT_VERSION)
    message(FATAL_ERROR "CHANGELOG.md's newest release is ${gm_newest_release}, "
                        "the project's version ${PROJECT_VERSION}: add the release to "
                        "CHANGELOG.md or set the version in CMakeLists.txt")
endif()

# The newest release's date as seconds since 1970, for tools that stamp their
# output with a date (SOURCE_DATE_EPOCH).
include(${CMAKE_CURRENT_LIST_DIR}/ReleaseDate.cmake)
list(GET GM_RELEASE_DATES 0 gm_newest_date)
gm_release_date_epoch(${gm_newest_date} GM_RELEASE_EPOCH)
