# Opening the macro manager on a large library, and scrolling its tree.
if(TARGET gm_macro_ui)
    add_executable(macro_manager_bench macro_manager_bench.cpp)
    target_link_libraries(macro_manager_bench PRIVATE gm_macro_ui benchmark::benchmark)
    if(TARGET gm_skin_images)
        add_dependencies(macro_manager_bench gm_skin_images)
    endif()
endif()
