#pragma once
// Each program carries its version in an ELF section of its own, which
// FileVersionText reads back without running the program.
#define KVL_EMBED_VERSION(text)                                                                                        \
    extern "C" __attribute__((used, section(".kvl_version"))) const char kvl_version_note[] = "FileVersion=" text
