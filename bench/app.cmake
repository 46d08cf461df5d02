# The main window repainting while a DPI level slider is dragged, at UI scale
# 1 and 2 (each in a process of its own, on an off-screen screen of its size).
if(TARGET gm_app)
    add_executable(main_window_drag_bench main_window_drag.cpp)
    target_link_libraries(main_window_drag_bench PRIVATE gm_app benchmark::benchmark)
    foreach(generated gm_skin_images gm_language_files)
        if(TARGET ${generated})
            add_dependencies(main_window_drag_bench ${generated})
        endif()
    endforeach()
endif()
