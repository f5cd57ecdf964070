# Fails when a source file includes a header of a layer above its own or of a sibling window, or
# includes by a path with ".." in it, which the compiler would find beside the source whatever the
# layer: #include "../rating/rating.h" in core/.
# usage: cmake -DSOURCE=<project folder> -P check_layers.cmake
#
# Layers, lowest first: core < rating < main_window, formulas_window, character_window, compare_window
# (siblings) < app; widgets, which the windows share, see nothing of the data or the rules. cli sees core
# and rating; tests, bench and fuzz stand above everything.
cmake_minimum_required(VERSION 3.25)

set(production core rating widgets main_window formulas_window character_window compare_window app cli)
set(sees_core core)
set(sees_rating core rating)
set(sees_widgets widgets)
set(sees_main_window core rating widgets main_window)
set(sees_formulas_window core rating widgets formulas_window)
set(sees_character_window core rating widgets character_window)
set(sees_compare_window core rating widgets compare_window)
set(sees_app core rating widgets main_window formulas_window character_window compare_window app)
set(sees_cli core rating cli)
set(sees_tests ${production} tests)
set(sees_bench ${production} bench)
set(sees_fuzz ${production} fuzz)
set(layers ${production} tests bench fuzz)

set(faults 0)
foreach(layer IN LISTS layers)
    file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${SOURCE} ${SOURCE}/${layer}/*.h ${SOURCE}/${layer}/*.cpp)
    foreach(source IN LISTS sources)
        file(STRINGS ${SOURCE}/${source} dotted REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*[.][.]")
        foreach(line IN LISTS dotted)
            string(STRIP "${line}" line)
            message(SEND_ERROR "${source}: ${line}: \"..\" in an include: name the header from the project folder")
            math(EXPR faults "${faults} + 1")
        endforeach()
        file(STRINGS ${SOURCE}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*" "\\1" included "${line}")
            if(included IN_LIST layers AND NOT included IN_LIST sees_${layer})
                string(STRIP "${line}" line)
                message(SEND_ERROR "${source}: ${line}: ${layer}/ may not include ${included}/")
                math(EXPR faults "${faults} + 1")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults GREATER 0)
    message(FATAL_ERROR "${faults} include(s) point up or sideways")
endif()
