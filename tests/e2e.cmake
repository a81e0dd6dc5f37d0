# End-to-end tests of the shipped program: each starts its own Xvfb, so CI needs only the packages.

find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
add_executable(dunvari_xclient e2e_xclient.cpp)
target_link_libraries(dunvari_xclient PRIVATE PkgConfig::XCB)

# dunvari_add_e2e(name [ARGS ...]): tests/<name>.sh run against the built program.
function(dunvari_add_e2e name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "ARGS" ${ARGN})
    add_test(NAME ${name}
        COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/${name}.sh
            $<TARGET_FILE:dunvari> $<TARGET_FILE:dunvari_xclient> ${ARG_ARGS})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${ARG_TIMEOUT}
        LABELS e2e
        ENVIRONMENT "DUNVARI_REGISTRY=${CMAKE_CURRENT_BINARY_DIR}/${name}.registry/registry.reg")
endfunction()

dunvari_add_e2e(e2e_window TIMEOUT 120)
dunvari_add_e2e(e2e_accessibility TIMEOUT 120)
dunvari_add_e2e(e2e_session_bus TIMEOUT 120)
dunvari_add_e2e(e2e_write_audit TIMEOUT 180)
dunvari_add_e2e(e2e_settings_writes TIMEOUT 180)
# A sanitizer build starts several times slower, so it is killed fewer times.
if(DUNVARI_SANITIZE)
    dunvari_add_e2e(e2e_crash_safety TIMEOUT 400 ARGS 20)
else()
    dunvari_add_e2e(e2e_crash_safety TIMEOUT 400 ARGS 40)
endif()

add_test(NAME e2e_install
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e_install.sh ${PROJECT_BINARY_DIR})
set_tests_properties(e2e_install PROPERTIES TIMEOUT 120 LABELS e2e)
