# The programs' command lines. The window program's parser is free of Qt, so
# its source is built into the target without the window layer.
gm_add_fuzzer(fuzz_app_options LIBS gm_hid gm_settings gm_version)
target_sources(fuzz_app_options PRIVATE ${PROJECT_SOURCE_DIR}/src/app/AppOptions.cpp)
gm_add_fuzzer(fuzz_cli_options LIBS gm_cli_common)
