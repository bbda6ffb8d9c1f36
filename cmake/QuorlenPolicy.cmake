# The compile policy every target of the project links.
add_library(quorlen_policy INTERFACE)
target_compile_features(quorlen_policy INTERFACE cxx_std_20)
target_compile_options(quorlen_policy INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Werror -Wold-style-cast -Woverloaded-virtual -Wnon-virtual-dtor>
    $<$<CXX_COMPILER_ID:MSVC>:/W4 /WX /utf-8>)
# Nothing Qt deprecated up to the oldest Qt the project builds with may be used. Qt 6.4 reads
# QT_DISABLE_DEPRECATED_BEFORE; later versions read QT_DISABLE_DEPRECATED_UP_TO.
target_compile_definitions(quorlen_policy INTERFACE
    QT_DISABLE_DEPRECATED_BEFORE=0x060400
    QT_DISABLE_DEPRECATED_UP_TO=0x060400
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER
    QUORLEN_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    QUORLEN_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    QUORLEN_VERSION_PATCH=${PROJECT_VERSION_PATCH})
# Every test executable links the libraries' debug information whole; the linker compresses it, so
# that the builds CI keeps side by side fit on a small disk.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(quorlen_policy INTERFACE -Wl,--compress-debug-sections=zlib)
endif()
# LLVM's linker (scripts/deps installs it) where the compiler can use it: each of the more than a
# hundred test executables links several times faster than with the system's default linker, which
# is most of what a build costs once the compiler cache holds the objects. It is told to keep the
# code the compiler marks as run at start only (static initialisers), as rarely run or as hot, each
# kind together, as the system's linker does: left beside the rest of each source's code, the
# initialisers of some 180 sources had the start bring nearly all of the program's code into memory,
# 1.2 MB more resident at its peak.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT WIN32)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=lld QUORLEN_LINKER_LLD)
    if(QUORLEN_LINKER_LLD)
        target_link_options(quorlen_policy INTERFACE -fuse-ld=lld -Wl,-z,keep-text-section-prefix)
    endif()
endif()
if(QUORLEN_ASSERTIONS)
    target_compile_definitions(quorlen_policy INTERFACE _GLIBCXX_ASSERTIONS QT_FORCE_ASSERTS)
endif()
if(QUORLEN_SANITIZE)
    target_compile_options(quorlen_policy INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                    -fno-sanitize-recover=undefined)
    target_link_options(quorlen_policy INTERFACE -fsanitize=address,undefined)
endif()

# Precompiled headers: the Qt Core and standard headers nearly every source includes
# (cmake/QuorlenPch.h) are compiled once per build, by quorlen_pch, and every other target of the
# project uses them (quorlen_share_precompiled_headers, called once all targets are made): that
# takes about half of the compile time of a source that includes Qt. The header is compiled with the
# policy's and Qt Core's definitions only, so that a target which adds its own (Qt Widgets', Qt
# Test's) can use it: GCC refuses it (-Winvalid-pch, an error here) only where a definition it was
# compiled with differs or one its headers read is added.
option(QUORLEN_PCH "Compile the headers every source includes once per build" ON)
if(QUORLEN_PCH)
    add_library(quorlen_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/QuorlenPch.cpp)
    target_link_libraries(quorlen_pch PUBLIC quorlen_policy Qt6::Core)
    target_precompile_headers(quorlen_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/QuorlenPch.h)
endif()

# quorlen_share_precompiled_headers(<dir>): every C++ target made in <dir> and the folders below it
# uses quorlen_pch's precompiled headers.
function(quorlen_share_precompiled_headers dir)
    if(NOT QUORLEN_PCH)
        return()
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT target STREQUAL "quorlen_pch" AND type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|OBJECT_LIBRARY)$")
            target_precompile_headers(${target} REUSE_FROM quorlen_pch)
            # The source Qt's meta-object compiler gathers a target's headers' code into is empty for
            # nearly every target (a suite includes its own), yet loading the precompiled header would
            # cost it a second or more in a sanitized build.
            get_target_property(automoc ${target} AUTOMOC)
            if(automoc)
                get_target_property(binary_dir ${target} BINARY_DIR)
                set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
                    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            endif()
        endif()
    endforeach()
    get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(folder IN LISTS folders)
        quorlen_share_precompiled_headers(${folder})
    endforeach()
endfunction()

# quorlen_add_library(<name> SOURCES ... LIBS ...): one static library per source folder.
function(quorlen_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC quorlen_policy ${ARG_LIBS})
endfunction()

# quorlen_add_test(<name> SOURCES ... LIBS ...): one QtTest executable registered with CTest.
function(quorlen_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE quorlen_policy test_support Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;QUORLEN_SECRET_STORE=file;QUORLEN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# coroutine-check: fails when a source awaits in a way GCC 12 resumes with dangling temporaries
# (cmake/CheckCoroutines.cmake says which); format-check runs it first.
add_custom_target(coroutine-check
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/CheckCoroutines.cmake
    COMMENT "Checking how the sources await"
    VERBATIM)

# format-check: fails when a source of the project is not formatted as .clang-format says.
find_program(QUORLEN_CLANG_FORMAT clang-format)
if(QUORLEN_CLANG_FORMAT)
    file(GLOB_RECURSE QUORLEN_FORMATTED_SOURCES CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h
        ${PROJECT_SOURCE_DIR}/sim/*.cpp ${PROJECT_SOURCE_DIR}/sim/*.h
        ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.h
        ${PROJECT_SOURCE_DIR}/bench/*.cpp ${PROJECT_SOURCE_DIR}/bench/*.h)
    add_custom_target(format-check
        COMMAND ${QUORLEN_CLANG_FORMAT} --dry-run --Werror ${QUORLEN_FORMATTED_SOURCES}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "Checking the format of the sources"
        VERBATIM)
    add_dependencies(format-check coroutine-check)
endif()
