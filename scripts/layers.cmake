# The layer graph, in one place: each layer and the layers it builds on directly. CMakeLists.txt links
# each layer's library to the libraries of these (mvcalc_layer), and scripts/check_layers.cmake lets a
# layer include the headers of what they lead to, and of nothing else.
#
# core < rating < main_window, formulas_window, character_window, compare_window (siblings) < app;
# widgets, which the windows share, see nothing of the data or the rules; cli builds on rating. Tests,
# benchmarks and fuzz targets stand above everything and link what they test.
set(MVCALC_LAYERS core rating widgets main_window formulas_window character_window compare_window app cli)
set(MVCALC_LAYER_USES_core "")
set(MVCALC_LAYER_USES_rating core)
set(MVCALC_LAYER_USES_widgets "")
set(MVCALC_LAYER_USES_main_window widgets rating)
set(MVCALC_LAYER_USES_formulas_window widgets core)
set(MVCALC_LAYER_USES_character_window widgets rating)
set(MVCALC_LAYER_USES_compare_window widgets rating)
set(MVCALC_LAYER_USES_app main_window formulas_window character_window compare_window)
set(MVCALC_LAYER_USES_cli rating)

# The library (or program) each layer is built into.
set(MVCALC_LAYER_TARGET_core mvcore)
set(MVCALC_LAYER_TARGET_rating mvrating)
set(MVCALC_LAYER_TARGET_widgets mvwidgets)
set(MVCALC_LAYER_TARGET_main_window mvmainwindow)
set(MVCALC_LAYER_TARGET_formulas_window mvformulaswindow)
set(MVCALC_LAYER_TARGET_character_window mvcharacterwindow)
set(MVCALC_LAYER_TARGET_compare_window mvcomparewindow)
set(MVCALC_LAYER_TARGET_app mvgui)
set(MVCALC_LAYER_TARGET_cli mvcalc-cli)

# mvcalc_layer_sees(<layer> <result>): the layer and every layer it builds on, directly or through others.
function(mvcalc_layer_sees layer result)
    set(seen ${layer})
    set(pending ${MVCALC_LAYER_USES_${layer}})
    while(pending)
        list(POP_FRONT pending next)
        if(NOT next IN_LIST seen)
            list(APPEND seen ${next})
            list(APPEND pending ${MVCALC_LAYER_USES_${next}})
        endif()
    endwhile()
    set(${result} ${seen} PARENT_SCOPE)
endfunction()
