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

# The .cpp and .h files of the given folders of src/, each without its subfolders (a subfolder of the
# layer is named too). A folder may be a pattern ("ui/*": every folder of ui/), which leaves out the
# folders that hold a CMakeLists.txt (targets of their own). A main.cpp is an executable's, never a
# library's.
function(brisvel_layer_sources out)
    set(sources)
    foreach(pattern IN LISTS ARGN)
        if(pattern MATCHES "[*]")
            file(GLOB folders LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/src/${pattern})
            set(kept)
            foreach(folder IN LISTS folders)
                if(IS_DIRECTORY ${folder} AND NOT EXISTS ${folder}/CMakeLists.txt)
                    list(APPEND kept ${folder})
                endif()
            endforeach()
            set(folders ${kept})
        else()
            set(folders ${PROJECT_SOURCE_DIR}/src/${pattern})
        endif()
        foreach(folder IN LISTS folders)
            file(GLOB found CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
            list(FILTER found EXCLUDE REGEX "/main\\.cpp$")
            list(APPEND sources ${found})
        endforeach()
    endforeach()
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# A layer's library: the files of its FOLDERS (see brisvel_layer_sources), the layers it may include
# (USES, see brisvel_layer_includes), moc when it has Qt objects (AUTOMOC), the project's warnings and
# the batches of the ci build. Its links and anything of its own are added after.
#
#   brisvel_layer_library(brisvel_services FOLDERS services services/* USES core platform services AUTOMOC)
function(brisvel_layer_library target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "AUTOMOC" "" "FOLDERS;USES")
    brisvel_layer_sources(sources ${ARG_FOLDERS})
    add_library(${target} STATIC ${sources})
    if(ARG_AUTOMOC)
        # AUTOGEN_TARGET_DEPENDS makes moc run again when a header is added (CMake 3.25 with Ninja does
        # not).
        set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOGEN_TARGET_DEPENDS "${sources}")
    endif()
    brisvel_layer_includes(${target} ${ARG_USES})
    brisvel_warnings(${target})
    brisvel_unity_sources(${target})
endfunction()
