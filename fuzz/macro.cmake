# Coverage feedback needs the macro code itself instrumented, not only the target.
target_compile_options(gm_macro PRIVATE -fsanitize=fuzzer-no-link)
target_compile_options(gm_assign PRIVATE -fsanitize=fuzzer-no-link)
gm_add_fuzzer(fuzz_macro_library LIBS gm_macro)
