# Start-up of the window program against a minimal Qt window, and their memory
# shown and hidden: bench/startup/run builds these and times both.
if(TARGET Qt6::Widgets)
    add_executable(startup_minimal_window startup/minimal_window.cpp)
    target_link_libraries(startup_minimal_window PRIVATE Qt6::Widgets)

    # Loaded into either program through QT_QPA_GENERIC_PLUGINS: it ends the
    # process when the main window is first on screen, or measures its memory.
    add_library(gm_startup_probe MODULE startup/startup_probe.cpp)
    target_link_libraries(gm_startup_probe PRIVATE Qt6::Widgets)
    target_compile_definitions(gm_startup_probe PRIVATE QT_PLUGIN)
    set_target_properties(gm_startup_probe PROPERTIES
        AUTOMOC ON
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-plugins/generic)
endif()
