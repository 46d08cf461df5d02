gm_add_fuzzer(fuzz_macro_library LIBS gm_macro)
gm_add_fuzzer(fuzz_macro_import LIBS gm_macro)
