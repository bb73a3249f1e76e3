# Helpers shared by every target of the project.

# Warnings for our own code only (generated bindings and third-party headers stay quiet); errors
# with ZARVO_WERROR (CI's Release build).
function(zarvo_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    if(ZARVO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# zarvo_bind_own_functions(<target>...)
#
# A library's calls of its own functions bind to its own definitions when it is linked
# (-Bsymbolic-functions; its vtables and function pointers need no symbol lookup when the process
# starts: the lookups over the program's hundred libraries were a fifth of a script's start), and
# its symbol table is laid out for short lookups (-O1). Its data stays shared with the process.
# Not for a library whose functions tests put their own in place of (vosmek_common's entries of
# the system libraries).
function(zarvo_bind_own_functions)
    foreach(target ${ARGN})
        target_link_options(${target} PRIVATE "LINKER:-Bsymbolic-functions" "LINKER:-O1")
    endforeach()
endfunction()

# The engine's libraries: their hot loops call many small functions of other files of the same
# library. Such calls bind to the library's own definitions (no interposition by other objects),
# and the Release build optimises each library as a whole (link-time optimisation), so that they
# can be inlined.
function(zarvo_engine_library target)
    target_compile_options(${target} PRIVATE -fno-semantic-interposition)
    if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT ZARVO_SANITIZE)
        include(CheckIPOSupported)
        check_ipo_supported(RESULT supported OUTPUT reason LANGUAGES CXX)
        if(NOT supported)
            message(FATAL_ERROR "Link-time optimisation is not available: ${reason}")
        endif()
        set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION ON)
    endif()
endfunction()

# Every *.cpp under the given folders (recursively) becomes a source of the target.
function(zarvo_glob_sources out)
    set(files)
    foreach(dir ${ARGN})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
        list(APPEND files ${found})
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()

# One test program per *.cpp in the given folder, named <prefix>_<file>, linked with gtest_main
# and the given libraries. Tests read resources from the data folder like the programs (see
# zarvo_add_data); their own fixtures, kept in the folder's data/ subfolder, are copied into
# <data folder>/tests/<prefix> and found there through ZARVO_TEST_DATA (never installed).
# Each program is one test that runs all its cases in one process, in a new order every run:
# a case may rely neither on a process of its own nor on the cases before it.
function(zarvo_add_tests prefix dir)
    if(NOT ZARVO_BUILD_TESTS)
        return()
    endif()
    set(fixture_dir ${ZARVO_DATA_DIR}/tests/${prefix})
    file(GLOB_RECURSE fixtures CONFIGURE_DEPENDS RELATIVE ${dir}/data ${dir}/data/*)
    set(fixture_outputs)
    foreach(fixture ${fixtures})
        get_filename_component(subfolder ${fixture_dir}/${fixture} DIRECTORY)
        add_custom_command(
            OUTPUT ${fixture_dir}/${fixture}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${subfolder}
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dir}/data/${fixture}
                    ${fixture_dir}/${fixture}
            DEPENDS ${dir}/data/${fixture}
            VERBATIM)
        list(APPEND fixture_outputs ${fixture_dir}/${fixture})
    endforeach()
    add_custom_target(${prefix}_test_fixtures DEPENDS ${fixture_outputs})
    file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    foreach(src ${test_sources})
        get_filename_component(name ${src} NAME_WE)
        set(target ${prefix}_${name})
        add_executable(${target} ${src})
        target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock
                                                zarvo2d_thread_policy)
        target_compile_definitions(${target} PRIVATE ZARVO_TEST_DATA="${fixture_dir}")
        add_dependencies(${target} zarvo2d_data ${prefix}_test_fixtures)
        zarvo_warnings(${target})
        add_test(NAME ${target} COMMAND ${target} --gtest_shuffle
                 WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
        set_tests_properties(${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endforeach()
endfunction()

# Qt's moc for a target whose sources are globbed. In an existing build folder the moc step does
# not notice a header added later (the link then misses its meta-object code); with every header a
# dependency of that step, a new header starts it again.
function(zarvo_automoc target)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.h$")
    set_property(TARGET ${target} APPEND PROPERTY AUTOGEN_TARGET_DEPENDS ${sources})
endfunction()

# Runs the screenshot test program `program` in a real X server (Xvfb, xcb platform) as the test
# `name`; it finds the shared screenshot helpers and leaves its pictures in the build folder.
function(zarvo_add_screenshot_test name program)
    target_include_directories(${program} PRIVATE ${CMAKE_SOURCE_DIR}/zarvo2d-util/tests)
    find_program(XVFB_RUN xvfb-run)
    if(XVFB_RUN)
        add_test(NAME ${name}
                 COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24"
                         env QT_QPA_PLATFORM=xcb $<TARGET_FILE:${program}> --gtest_shuffle
                 WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    endif()
endfunction()

# Runs moc over every test program of the folder (tests declaring small QObject stand-ins).
function(zarvo_automoc_tests prefix dir)
    file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    foreach(src ${test_sources})
        get_filename_component(name ${src} NAME_WE)
        set_target_properties(${prefix}_${name} PROPERTIES AUTOMOC ON)
    endforeach()
endfunction()

# --- Data folder -----------------------------------------------------------------------------
# The build tree is laid out like an installation: programs and shared libraries in bin/, every
# data file in share/zarvo2d/ (ZARVO_DATA_DIR), plug-ins in share/zarvo2d/libs/. A program finds
# the data folder as <program folder>/../share/zarvo2d in both trees, so tests and programs read
# the same files wherever the tree lies. The install() rules below mirror this layout.
set(ZARVO_DATA_DIR ${CMAKE_BINARY_DIR}/share/zarvo2d)
set(ZARVO_INSTALL_BINDIR bin)
set(ZARVO_INSTALL_DATADIR share/zarvo2d)
# Every copy into the data folder belongs to this target; tests and programs depend on it.
add_custom_target(zarvo2d_data ALL)

# zarvo_add_data(<file>... DESTINATION <subfolder>)
#
# Copies the files into <data folder>/<subfolder> of the build tree (again whenever a source file
# changes) and installs them into the same place under the prefix. Relative file names are read
# from the calling folder; <subfolder> may be nested ("resources/xsd") or "." for the top.
#   zarvo_add_data(${CMAKE_CURRENT_SOURCE_DIR}/resources/xsd/mesh.xsd DESTINATION resources/xsd)
function(zarvo_add_data)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "DESTINATION" "")
    if(NOT arg_DESTINATION OR NOT arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "zarvo_add_data(<file>... DESTINATION <subfolder>): files and "
                            "DESTINATION are both required")
    endif()
    set(target_dir ${ZARVO_DATA_DIR}/${arg_DESTINATION})
    set(outputs)
    foreach(file ${arg_UNPARSED_ARGUMENTS})
        get_filename_component(source ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        get_filename_component(name ${source} NAME)
        # A file that an earlier call (a folder's glob, say) already copies there is left to it.
        get_property(copied GLOBAL PROPERTY ZARVO_DATA_OUTPUTS)
        if(${target_dir}/${name} IN_LIST copied)
            continue()
        endif()
        set_property(GLOBAL APPEND PROPERTY ZARVO_DATA_OUTPUTS ${target_dir}/${name})
        add_custom_command(
            OUTPUT ${target_dir}/${name}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${target_dir}
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${target_dir}/${name}
            DEPENDS ${source}
            COMMENT "Copying ${name} into the data folder (${arg_DESTINATION})"
            VERBATIM)
        list(APPEND outputs ${target_dir}/${name})
        install(FILES ${source} DESTINATION ${ZARVO_INSTALL_DATADIR}/${arg_DESTINATION})
    endforeach()
    if(NOT outputs)
        return()
    endif()
    # One target per call; the commands must belong to a target of the calling folder.
    string(MAKE_C_IDENTIFIER "${arg_DESTINATION}" tag)
    string(SHA1 hash "${CMAKE_CURRENT_SOURCE_DIR};${outputs}")
    string(SUBSTRING ${hash} 0 8 hash)
    set(copy_target zarvo2d_data_${tag}_${hash})
    add_custom_target(${copy_target} DEPENDS ${outputs})
    add_dependencies(zarvo2d_data ${copy_target})
endfunction()

# zarvo_add_plugin(<id> <source>...)
#
# Builds the plug-in <id> (a module id, or a coupling id "<source>-<target>") as the loadable module libzarvo2d_plugin_<id>.so into <data folder>/libs/
# (where the application looks for plug-ins) and installs it there. The target is
# zarvo2d_plugin_<id>; link it like any library:
#   zarvo_add_plugin(heat heat.cpp heat.h)
#   target_link_libraries(zarvo2d_plugin_heat PRIVATE zarvo2d_library)
#   zarvo_automoc(zarvo2d_plugin_heat)     # for Q_PLUGIN_METADATA
# Its module file goes into the data folder with zarvo_add_data(heat.xml DESTINATION
# resources/modules).
function(zarvo_add_plugin id)
    # The ids the loader accepts: a module's, or a coupling's "<source>-<target>".
    if(NOT id MATCHES "^[a-z0-9_]+(-[a-z0-9_]+)?$")
        message(FATAL_ERROR "zarvo_add_plugin: the plug-in id '${id}' is neither of the form "
                            "[a-z0-9_]+ nor [a-z0-9_]+-[a-z0-9_]+")
    endif()
    set(target zarvo2d_plugin_${id})
    # The ids the kit's plug-in checks run a row for.
    set_property(GLOBAL APPEND PROPERTY ZARVO_PLUGIN_IDS ${id})
    add_library(${target} MODULE ${ARGN})
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${ZARVO_DATA_DIR}/libs
        # The libraries it links live in bin/, two levels above share/zarvo2d/libs/.
        INSTALL_RPATH "$ORIGIN/../../../${ZARVO_INSTALL_BINDIR}")
    zarvo_warnings(${target})
    zarvo_bind_own_functions(${target})
    install(TARGETS ${target} LIBRARY DESTINATION ${ZARVO_INSTALL_DATADIR}/libs)
endfunction()

# zarvo_install(<target>...)
#
# Installs programs and shared libraries into bin/ under the prefix, as they lie in the build tree;
# their run path ($ORIGIN) finds the libraries beside them.
function(zarvo_install)
    install(TARGETS ${ARGN} RUNTIME DESTINATION ${ZARVO_INSTALL_BINDIR}
                            LIBRARY DESTINATION ${ZARVO_INSTALL_BINDIR})
endfunction()
