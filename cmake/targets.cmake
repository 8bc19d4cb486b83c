# A folder declares itself with one call; its sources are whatever lies in it.

# Adds every subfolder of `parent` that has a CMakeLists.txt.
function(zoz_add_folders parent)
    file(GLOB lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${parent}/*/CMakeLists.txt)
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()

# One precompiled header for each kind of code, shared by all the targets of that kind.
function(zoz_precompiled_header kind)
    file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/pch/${kind}.txt headers REGEX "^<")
    if(NOT kind STREQUAL core)
        file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/pch/core.txt coreHeaders REGEX "^<")
        list(PREPEND headers ${coreHeaders})
    endif()
    add_library(pch_${kind} OBJECT EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/pch/empty.cpp)
    target_link_libraries(pch_${kind} PRIVATE ${ARGN})
    target_precompile_headers(pch_${kind} PRIVATE ${headers})
endfunction()

zoz_precompiled_header(core Qt6::Core)
zoz_precompiled_header(windows Qt6::Widgets)
if(ZOZ_TESTS)
    zoz_precompiled_header(tests Qt6::Widgets GTest::gmock)
endif()

# Gives `target` the sources and .ui layouts below the current folder, except main.cpp.
function(zoz_folder_sources target pch)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
    file(GLOB_RECURSE layouts CONFIGURE_DEPENDS *.ui)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    qt_wrap_ui(layoutHeaders ${layouts})
    target_sources(${target} PRIVATE ${sources} ${layoutHeaders})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
    target_precompile_headers(${target} REUSE_FROM pch_${pch})
endfunction()

# zoz_library(name [WINDOWS | TESTS] [PUBLIC libraries...] [PRIVATE libraries...])
# The current folder as a static library, included as "name/header.h". WINDOWS is for a folder that shows windows
# and TESTS for one that uses GoogleTest; a library with neither links no Qt Widgets.
function(zoz_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "WINDOWS;TESTS" "" "PUBLIC;PRIVATE")
    add_library(${name} STATIC)
    if(arg_TESTS)
        zoz_folder_sources(${name} tests)
        target_link_libraries(${name} PUBLIC Qt6::Widgets GTest::gmock)
        set_property(GLOBAL APPEND PROPERTY ZOZ_WINDOWED ${name})
    elseif(arg_WINDOWS)
        zoz_folder_sources(${name} windows)
        target_link_libraries(${name} PUBLIC Qt6::Widgets)
        set_property(GLOBAL APPEND PROPERTY ZOZ_WINDOWED ${name})
    else()
        zoz_folder_sources(${name} core)
        set_property(GLOBAL APPEND PROPERTY ZOZ_WINDOWLESS ${name})
    endif()
    cmake_path(GET CMAKE_CURRENT_SOURCE_DIR PARENT_PATH includeRoot)
    target_include_directories(${name} PUBLIC ${includeRoot})
    target_link_libraries(${name} PUBLIC Qt6::Core ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
endfunction()

# A library without WINDOWS or TESTS links neither Qt Widgets nor a library that has either. Qt6::PrintSupport brings
# them along for its dialogs, so scripts/check-floors also refuses their headers in the folders that may not show one.
function(zoz_check_windowless)
    get_property(windowless GLOBAL PROPERTY ZOZ_WINDOWLESS)
    get_property(windowed GLOBAL PROPERTY ZOZ_WINDOWED)
    foreach(library IN LISTS windowless)
        get_target_property(linked ${library} LINK_LIBRARIES)
        foreach(other IN LISTS linked)
            if(other MATCHES "^Qt6?::Widgets$" OR other IN_LIST windowed)
                message(SEND_ERROR "${library} has no windows, so it may not link ${other}.")
            endif()
        endforeach()
    endforeach()
endfunction()
cmake_language(DEFER CALL zoz_check_windowless)

# zoz_program(name libraries...): the current folder's main.cpp. Programs under src/ are installed.
function(zoz_program name)
    add_executable(${name} main.cpp)
    target_link_libraries(${name} PRIVATE ${ARGN})
    if(CMAKE_CURRENT_SOURCE_DIR MATCHES "/src/[^/]+$")
        install(TARGETS ${name})
    endif()
endfunction()

# zoz_tests(libraries... [NEEDS targets...] [TIMEOUT seconds]): the current folder as the program <folder>_tests, each
# of its tests labelled with the folder's name. NEEDS names programs and libraries that the tests start or load.
function(zoz_tests)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "TIMEOUT" "NEEDS")
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 300)
    endif()
    cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME label)
    add_executable(${label}_tests)
    zoz_folder_sources(${label}_tests tests)
    target_link_libraries(${label}_tests PRIVATE test_main support ${arg_UNPARSED_ARGUMENTS})
    if(arg_NEEDS)
        add_dependencies(${label}_tests ${arg_NEEDS})
    endif()
    gtest_discover_tests(${label}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
        TEST_PREFIX ${label}. PROPERTIES LABELS ${label} TIMEOUT ${arg_TIMEOUT})
endfunction()

# zoz_benchmarks(libraries... [NEEDS targets...]): the current folder as the program <folder>_bench, which
# scripts/bench runs.
function(zoz_benchmarks)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "NEEDS")
    cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME folder)
    add_executable(${folder}_bench main.cpp)
    zoz_folder_sources(${folder}_bench core)
    target_link_libraries(${folder}_bench PRIVATE figures ${arg_UNPARSED_ARGUMENTS})
    if(arg_NEEDS)
        add_dependencies(${folder}_bench ${arg_NEEDS})
    endif()
endfunction()
