# Project-wide warnings, as errors. Applied per target so that third-party headers stay quiet.
function(brisvel_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
        -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wimplicit-fallthrough
        -Werror)
endfunction()
