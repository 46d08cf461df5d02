# Painting a main-window-sized dialog full of controls off-screen.
add_executable(skin_paint_bench skin_paint.cpp)
target_link_libraries(skin_paint_bench PRIVATE gm_skin gm_macro_ui benchmark::benchmark)
if(TARGET gm_skin_images)
    add_dependencies(skin_paint_bench gm_skin_images)
endif()
