gm_add_fuzzer(fuzz_macro_library LIBS gm_macro)
