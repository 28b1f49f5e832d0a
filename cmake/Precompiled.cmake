# Precompiled headers (BRISVEL_PCH, on in the ci and asan presets that ./dev test builds; with Clang they
# cut the sanitizer build's core objects by about 40 %): the standard library,
# JSON and GoogleTest, which most files of the core and its tests read, parsed once per target, or once
# for a group of targets compiled with the same flags (REUSE). Only the core's targets use them: for
# the Qt layers a shared header measured no faster (its larger file costs in loading what it saves in
# parsing). Off by default: a build without them
# still shows a missing #include, and ccache caches such objects only with CCACHE_SLOPPINESS set
# (./dev sets it).
option(BRISVEL_PCH "Precompile the headers most files read" OFF)

set(BRISVEL_PCH_STD <algorithm> <cstdint> <functional> <memory> <optional> <string> <string_view>
    <utility> <vector>)
set(BRISVEL_PCH_TEST <gmock/gmock.h> <gtest/gtest.h>)

#   brisvel_precompile(target HEADERS <h>...)   precompile these headers for target
#   brisvel_precompile(target REUSE other)      use other's (same compile flags and definitions)
function(brisvel_precompile target)
    if(NOT BRISVEL_PCH)
        return()
    endif()
    cmake_parse_arguments(ARG "" "REUSE" "HEADERS" ${ARGN})
    if(ARG_REUSE)
        target_precompile_headers(${target} REUSE_FROM ${ARG_REUSE})
    else()
        target_precompile_headers(${target} PRIVATE ${ARG_HEADERS})
    endif()
endfunction()
