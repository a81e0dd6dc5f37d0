# The pictures are drawn as SVG under resources/ and go into the program rendered at build time at
# the sizes it shows them, so that no SVG renderer is loaded at start: as PNG files, or as RGBA
# bytes where even reading a PNG would cost the first paint.
find_program(DUNVARI_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(DUNVARI_PNGTOPAM pngtopam REQUIRED)

# Reads PICTURE, "SVG:WIDTHxHEIGHT:NAME", and adds the command that renders the SVG under
# resources/ at that size into FOLDER/NAME followed by SUFFIX; sets picture_name, picture_png,
# picture_width and picture_height in the caller.
function(dunvari_render_png picture folder suffix)
  string(REPLACE ":" ";" parts "${picture}")
  list(GET parts 0 svg)
  list(GET parts 1 size)
  list(GET parts 2 name)
  string(REPLACE "x" ";" size "${size}")
  list(GET size 0 width)
  list(GET size 1 height)
  set(png "${folder}/${name}${suffix}")
  add_custom_command(OUTPUT "${png}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
    COMMAND "${DUNVARI_RSVG_CONVERT}" --width ${width} --height ${height}
            --output "${png}" "${PROJECT_SOURCE_DIR}/resources/${svg}"
    DEPENDS "${PROJECT_SOURCE_DIR}/resources/${svg}"
    VERBATIM)
  set(picture_name "${name}" PARENT_SCOPE)
  set(picture_png "${png}" PARENT_SCOPE)
  set(picture_width ${width} PARENT_SCOPE)
  set(picture_height ${height} PARENT_SCOPE)
endfunction()

# dunvari_add_pictures(TARGET NAME PICTURE...): each PICTURE is "SVG:WIDTHxHEIGHT:PNG", the SVG
# under resources/, the size in pixels and the PNG's name under :/icons. The resources are
# registered as NAME (Q_INIT_RESOURCE(NAME) when the target is a static library).
function(dunvari_add_pictures target name)
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  set(content "<RCC>\n    <qresource prefix=\"/icons\">\n")
  foreach(picture IN LISTS ARGN)
    dunvari_render_png("${picture}" "${folder}" "")
    string(APPEND content "        <file alias=\"${picture_name}\">${picture_png}</file>\n")
  endforeach()
  string(APPEND content "    </qresource>\n</RCC>\n")
  file(CONFIGURE OUTPUT "${folder}.qrc" CONTENT "${content}" @ONLY)
  qt_add_resources(sources "${folder}.qrc")
  set_source_files_properties(${sources} PROPERTIES SKIP_AUTOGEN ON)
  target_sources(${target} PRIVATE ${sources})
endfunction()

# dunvari_add_raw_pictures(TARGET FUNCTION PICTURE...): each PICTURE is "SVG:WIDTHxHEIGHT:NAME".
# They go into the program as straight RGBA bytes that dunvari::FUNCTION() hands out (see
# rawpicture.h): the pictures the window shows at its first paint need no image reader, whose
# first use scans every image format plugin.
function(dunvari_add_raw_pictures target function)
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/${function}")
  set(pictures)
  set(pams)
  foreach(picture IN LISTS ARGN)
    dunvari_render_png("${picture}" "${folder}" ".png")
    set(pam "${folder}/${picture_name}.pam")
    add_custom_command(OUTPUT "${pam}"
      COMMAND sh -c "\"$1\" -alphapam \"$2\" > \"$3\"" pngtopam
              "${DUNVARI_PNGTOPAM}" "${picture_png}" "${pam}"
      DEPENDS "${picture_png}"
      VERBATIM)
    list(APPEND pictures "${picture_name}:${picture_width}:${picture_height}:${pam}")
    list(APPEND pams "${pam}")
  endforeach()
  list(JOIN pictures "|" pictures)
  add_custom_command(OUTPUT "${folder}.cpp"
    COMMAND "${CMAKE_COMMAND}" -DOUTPUT=${folder}.cpp -DFUNCTION=${function}
            "-DPICTURES=${pictures}" -P "${PROJECT_SOURCE_DIR}/cmake/rawpictures.cmake"
    DEPENDS ${pams} "${PROJECT_SOURCE_DIR}/cmake/rawpictures.cmake"
    VERBATIM)
  set_source_files_properties("${folder}.cpp" PROPERTIES SKIP_AUTOGEN ON)
  target_sources(${target} PRIVATE "${folder}.cpp")
endfunction()
