# Coverage feedback needs the decoders themselves instrumented, not only the targets.
target_compile_options(gm_device PRIVATE -fsanitize=fuzzer-no-link)
gm_add_fuzzer(fuzz_status_decoder LIBS gm_device)
gm_add_fuzzer(fuzz_input_decoder LIBS gm_device)
