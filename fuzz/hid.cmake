gm_add_fuzzer(fuzz_report_descriptor LIBS gm_hid)
gm_add_fuzzer(fuzz_simulate_options LIBS gm_hid)
gm_add_fuzzer(fuzz_hid_ids LIBS gm_hid)
