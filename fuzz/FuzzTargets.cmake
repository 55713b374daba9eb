# The fuzz targets, their sources and the layers they link; shared by the
# libFuzzer build and the corpus replays of the normal test suite.
set(QUENTH_FUZZ_TARGETS decode readout record_file settings)
set(QUENTH_FUZZ_SOURCES_decode DecodeFuzzer.cpp)
set(QUENTH_FUZZ_LIBS_decode quenth_records)
set(QUENTH_FUZZ_SOURCES_readout ReadOutFuzzer.cpp)
set(QUENTH_FUZZ_LIBS_readout quenth_simulator)
set(QUENTH_FUZZ_SOURCES_record_file RecordFileFuzzer.cpp)
set(QUENTH_FUZZ_LIBS_record_file quenth_export)
set(QUENTH_FUZZ_SOURCES_settings SettingsFuzzer.cpp)
set(QUENTH_FUZZ_LIBS_settings quenth_core)
