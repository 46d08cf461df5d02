# Profiles that follow the program in front: bench/focus/run times a focus
# change to the switch it starts with this probe, and counts the program's
# wake-ups while the focus stays put.
if(TARGET Qt6::Widgets AND TARGET PkgConfig::GM_XCB)
    find_package(Qt6 REQUIRED COMPONENTS DBus)
    add_executable(focus_switch_probe focus/focus_switch_probe.cpp)
    target_link_libraries(focus_switch_probe PRIVATE Qt6::Core Qt6::DBus PkgConfig::GM_XCB)
    set_target_properties(focus_switch_probe PROPERTIES AUTOMOC ON)
endif()
