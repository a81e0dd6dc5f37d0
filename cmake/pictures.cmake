# The pictures are drawn as SVG under resources/ and go into the program as PNG files rendered at
# build time at the sizes it shows them, so that no SVG renderer is loaded at start.
find_program(DUNVARI_RSVG_CONVERT rsvg-convert REQUIRED)

# dunvari_add_pictures(TARGET NAME PICTURE...): each PICTURE is "SVG:WIDTHxHEIGHT:PNG", the SVG
# under resources/, the size in pixels and the PNG's name under :/icons. The resources are
# registered as NAME (Q_INIT_RESOURCE(NAME) when the target is a static library).
function(dunvari_add_pictures target name)
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  set(content "<RCC>\n    <qresource prefix=\"/icons\">\n")
  foreach(picture IN LISTS ARGN)
    string(REPLACE ":" ";" parts "${picture}")
    list(GET parts 0 svg)
    list(GET parts 1 size)
    list(GET parts 2 png)
    string(REPLACE "x" ";" size "${size}")
    list(GET size 0 width)
    list(GET size 1 height)
    add_custom_command(OUTPUT "${folder}/${png}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
      COMMAND "${DUNVARI_RSVG_CONVERT}" --width ${width} --height ${height}
              --output "${folder}/${png}" "${PROJECT_SOURCE_DIR}/resources/${svg}"
      DEPENDS "${PROJECT_SOURCE_DIR}/resources/${svg}"
      VERBATIM)
    string(APPEND content "        <file alias=\"${png}\">${folder}/${png}</file>\n")
  endforeach()
  string(APPEND content "    </qresource>\n</RCC>\n")
  file(CONFIGURE OUTPUT "${folder}.qrc" CONTENT "${content}" @ONLY)
  qt_add_resources(sources "${folder}.qrc")
  set_source_files_properties(${sources} PROPERTIES SKIP_AUTOGEN ON)
  target_sources(${target} PRIVATE ${sources})
endfunction()
