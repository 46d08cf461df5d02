# SPDX-License-Identifier: MIT
# The manual pages, made by help2man from the programs' own --help and
# --version and from data/man/NAME.h2m (the sections help does not hold).
# The date is the newest release's, so a build of the same source makes the
# same page.
find_program(GM_HELP2MAN help2man)
if(NOT GM_HELP2MAN)
    message(STATUS "help2man not found: no manual pages (scripts/deps installs it)")
    return()
endif()

function(gm_add_man_page program summary)
    if(NOT TARGET ${program})
        return()
    endif()
    set(include ${PROJECT_SOURCE_DIR}/data/man/${program}.h2m)
    set(page ${CMAKE_BINARY_DIR}/share/man/man1/${program}.1)
    add_custom_command(
        OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/man/man1
        # No data folder is read for --help, and a sanitizer build's leak
        # report has no place in the page.
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${GM_RELEASE_EPOCH}
                ASAN_OPTIONS=detect_leaks=0 LC_ALL=C.UTF-8
                ${GM_HELP2MAN} --no-info --section=1 --name=${summary} --include=${include}
                --output=${page} $<TARGET_FILE:${program}>
        COMMAND ${GM_GZIP} -9nf ${page}
        DEPENDS ${program} ${include}
        COMMENT "Manual page of ${program}"
        VERBATIM)
    add_custom_target(gm_man_${program} ALL DEPENDS ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

gm_add_man_page(gaming-mouse "settings window of a USB gaming mouse")
gm_add_man_page(gaming-mouse-ctl "settings of a USB gaming mouse from a terminal")
