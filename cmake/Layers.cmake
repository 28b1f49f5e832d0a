# The include folders a target may use. Every project include names its layer first
# ("core/models/reminder.h"), so a target is given a folder of its own that holds links to the
# source folders of the layers it may use and nothing else: an include of a layer above it does not
# resolve, and the build fails where the layering test would.
#
#   brisvel_layer_includes(brisvel_services core platform services)
function(brisvel_layer_includes target)
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    foreach(folder IN LISTS ARGN)
        set(link ${root}/${folder})
        if(NOT IS_SYMLINK ${link})
            get_filename_component(parent ${link} DIRECTORY)
            file(MAKE_DIRECTORY ${parent})
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${link} SYMBOLIC)
        endif()
    endforeach()
    target_include_directories(${target} PUBLIC ${root})
endfunction()
