# The src libraries compiled in batches of BRISVEL_UNITY_SOURCES files (one object reads the Qt and
# standard headers they share once); 0 or 1: each file alone. On in the ci preset only, so that the
# default and dev builds, which compile each file alone, still show a missing #include. Files of a batch
# share their anonymous namespaces: two files' helpers of the same name and signature clash there. A
# helper that a second file needs is not copied under another name: it moves to a header of the lowest
# folder that all its users include (as platform/foundation/utf8text.h's toQString), defined once and
# brought into a file's anonymous namespace by a using-declaration if need be; tests/house checks the
# copies known to tempt. A file that cannot share an object at all (a header included inside a
# namespace) gets SKIP_UNITY_BUILD_INCLUSION next to its target.
set(BRISVEL_UNITY_SOURCES 0 CACHE STRING "Source files of the src libraries compiled together in one object")

function(brisvel_unity_sources target)
    if(NOT BRISVEL_UNITY_SOURCES GREATER 1)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${BRISVEL_UNITY_SOURCES})
    # A type in a file's anonymous namespace used by a class of another file of the batch: GCC takes
    # the included file for a header.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()
