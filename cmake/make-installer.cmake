# Makes the Windows installer: installs the build into a staging folder, lists each file for the
# installer to write and the uninstaller to delete, and runs makensis.
# cmake -DBUILD=... -DMAKENSIS=... -DSCRIPT=dunvari.nsi -DOUTPUT=setup.exe -P make-installer.cmake
if(NOT MAKENSIS)
  message(FATAL_ERROR "makensis was not found (Debian's package nsis)")
endif()
set(stage ${BUILD}/installer-stage)
file(REMOVE_RECURSE ${stage})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${stage} --strip
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

# The uninstaller deletes exactly these files and then the folders if they are empty, never the
# folder whole: the user may have chosen one that holds other files.
file(GLOB_RECURSE files RELATIVE ${stage} ${stage}/*)
list(SORT files)
set(install "")
set(uninstall "")
set(folders "")
set(current "-")
foreach(file IN LISTS files)
  get_filename_component(folder "${file}" DIRECTORY)
  string(REPLACE "/" "\\" winfolder "${folder}")
  string(REPLACE "/" "\\" winfile "${file}")
  if(NOT folder STREQUAL current)
    if(folder STREQUAL "")
      string(APPEND install "SetOutPath \"$INSTDIR\"\n")
    else()
      string(APPEND install "SetOutPath \"$INSTDIR\\${winfolder}\"\n")
      list(APPEND folders "${winfolder}")
    endif()
    set(current "${folder}")
  endif()
  string(APPEND install "File \"${stage}/${file}\"\n")
  string(APPEND uninstall "Delete \"$INSTDIR\\${winfile}\"\n")
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  string(APPEND uninstall "RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
file(WRITE ${BUILD}/installer-files.nsh "${install}")
file(WRITE ${BUILD}/uninstaller-files.nsh "${uninstall}")

execute_process(COMMAND ${MAKENSIS} -V2 -DSTAGE=${stage} -DFILES=${BUILD}/installer-files.nsh
                        -DUNFILES=${BUILD}/uninstaller-files.nsh -DOUTFILE=${OUTPUT} ${SCRIPT}
                COMMAND_ERROR_IS_FATAL ANY)
