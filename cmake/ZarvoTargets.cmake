# Helpers shared by every target of the project.

# Warnings for our own code only (generated bindings and third-party headers stay quiet).
function(zarvo_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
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
# and the given libraries. Tests run with the folder's data/ subfolder as ZARVO_TEST_DATA.
function(zarvo_add_tests prefix dir)
    if(NOT ZARVO_BUILD_TESTS)
        return()
    endif()
    file(GLOB test_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    foreach(src ${test_sources})
        get_filename_component(name ${src} NAME_WE)
        set(target ${prefix}_${name})
        add_executable(${target} ${src})
        target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
        target_compile_definitions(${target} PRIVATE ZARVO_TEST_DATA="${dir}/data")
        zarvo_warnings(${target})
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                             PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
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
                         env QT_QPA_PLATFORM=xcb $<TARGET_FILE:${program}>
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
