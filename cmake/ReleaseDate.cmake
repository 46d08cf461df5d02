# SPDX-License-Identifier: MIT
# Dates of releases ("YYYY-MM-DD", midnight UTC) in the forms tools want.

# Seconds since 1970.
function(gm_release_date_epoch date out)
    if(NOT date MATCHES "^([0-9]+)-0*([0-9]+)-0*([0-9]+)$")
        message(FATAL_ERROR "not a date: ${date}")
    endif()
    set(y ${CMAKE_MATCH_1})
    set(m ${CMAKE_MATCH_2})
    set(d ${CMAKE_MATCH_3})
    # Days from the civil date, counting the year from March.
    if(m LESS_EQUAL 2)
        math(EXPR y "${y} - 1")
        math(EXPR mp "${m} + 9")
    else()
        math(EXPR mp "${m} - 3")
    endif()
    math(EXPR era "${y} / 400")
    math(EXPR yoe "${y} - ${era} * 400")
    math(EXPR doy "(153 * ${mp} + 2) / 5 + ${d} - 1")
    math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
    math(EXPR seconds "(${era} * 146097 + ${doe} - 719468) * 86400")
    set(${out} ${seconds} PARENT_SCOPE)
endfunction()

# "Tue, 15 Dec 2026 00:00:00 +0000".
function(gm_release_date_rfc2822 date out)
    gm_release_date_epoch(${date} seconds)
    math(EXPR weekday "(${seconds} / 86400 + 4) % 7") # 1970-01-01 was a Thursday
    set(days "Sun;Mon;Tue;Wed;Thu;Fri;Sat")
    list(GET days ${weekday} day)
    string(REGEX MATCH "^([0-9]+)-0*([0-9]+)-([0-9]+)$" _ "${date}")
    math(EXPR month "${CMAKE_MATCH_2} - 1")
    set(names "Jan;Feb;Mar;Apr;May;Jun;Jul;Aug;Sep;Oct;Nov;Dec")
    list(GET names ${month} name)
    set(${out} "${day}, ${CMAKE_MATCH_3} ${name} ${CMAKE_MATCH_1} 00:00:00 +0000" PARENT_SCOPE)
endfunction()
