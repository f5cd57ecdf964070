# Copies every file of SOURCE to DEST unless DEST already holds a file of that name.
file(GLOB_RECURSE shipped RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(relative IN LISTS shipped)
    if(NOT EXISTS ${DEST}/${relative})
        get_filename_component(folder ${DEST}/${relative} DIRECTORY)
        file(MAKE_DIRECTORY ${folder})
        file(COPY ${SOURCE}/${relative} DESTINATION ${folder})
    endif()
endforeach()
