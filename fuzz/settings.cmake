# Coverage feedback needs the settings parsers instrumented, not only the targets.
target_compile_options(gm_settings PRIVATE -fsanitize=fuzzer-no-link)
target_compile_options(gm_base PRIVATE -fsanitize=fuzzer-no-link)
gm_add_fuzzer(fuzz_profile_file LIBS gm_settings)
gm_add_fuzzer(fuzz_app_config LIBS gm_settings)
gm_add_fuzzer(fuzz_language_file LIBS gm_settings)
