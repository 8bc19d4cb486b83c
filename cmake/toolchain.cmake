# Language level, warnings, and the tools that keep the build quick.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# -fPIC and -pthread are given to every target, because a precompiled header only fits the flags it was made with.
add_compile_options(-fPIC -pthread -Wall -Wextra -Werror -Wnon-virtual-dtor -Wno-missing-field-initializers)
add_compile_definitions(QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_KEYWORDS)
add_link_options(-pthread)

if(ZOZ_SANITIZERS)
    add_compile_options(-fsanitize=${ZOZ_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${ZOZ_SANITIZERS})
endif()

find_program(ZOZ_CCACHE ccache)
if(ZOZ_CCACHE)
    # The base directory lets several checkouts share one cache; the rest lets it work with precompiled headers.
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${ZOZ_CCACHE})
endif()

find_program(ZOZ_MOLD mold)
if(ZOZ_MOLD)
    add_link_options(-fuse-ld=mold)
endif()
