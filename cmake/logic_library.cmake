# Logic libraries: what runs without widgets (statements, pricing, rebuilds,
# exports) and so also serves command-line tools. They may use Qt Core and
# Sql and other logic libraries only; the build refuses anything more in two
# ways:
#  - a check program links each logic library whole with nothing but its own
#    dependencies, so a call into widget or window code is an undefined
#    symbol at build time, and widget headers are not on its include path;
#  - at configure time, tabel_check_logic_libraries() fails when a logic
#    library links a widget or GUI module or a windows library.

set_property(GLOBAL PROPERTY TABEL_LOGIC_LIBRARIES "")

# tabel_logic_library(name source...)
function(tabel_logic_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    add_executable(${name}_link_check ${PROJECT_SOURCE_DIR}/cmake/link_check.cpp)
    target_link_libraries(${name}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
    set_property(GLOBAL APPEND PROPERTY TABEL_LOGIC_LIBRARIES ${name})
endfunction()

function(_tabel_logic_links target chain result)
    set(found "")
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(libs ${target} ${property})
        if(NOT libs)
            continue()
        endif()
        foreach(lib IN LISTS libs)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
            if(lib MATCHES "^Qt6?::(Widgets|Gui|PrintSupport|OpenGL|Svg)")
                list(APPEND found "${chain} -> ${lib}")
            elseif(lib MATCHES "^tabel_" AND TARGET ${lib})
                get_property(logic GLOBAL PROPERTY TABEL_LOGIC_LIBRARIES)
                if(NOT lib IN_LIST logic)
                    list(APPEND found "${chain} -> ${lib}")
                else()
                    _tabel_logic_links(${lib} "${chain} -> ${lib}" deeper)
                    list(APPEND found ${deeper})
                endif()
            endif()
        endforeach()
    endforeach()
    set(${result} "${found}" PARENT_SCOPE)
endfunction()

# Call once every library is defined.
function(tabel_check_logic_libraries)
    get_property(logic GLOBAL PROPERTY TABEL_LOGIC_LIBRARIES)
    foreach(name IN LISTS logic)
        _tabel_logic_links(${name} ${name} bad)
        if(bad)
            list(JOIN bad "\n  " lines)
            message(FATAL_ERROR "The logic library ${name} may use Qt Core and Sql and logic libraries only:\n  ${lines}")
        endif()
    endforeach()
endfunction()
