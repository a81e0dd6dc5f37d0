# The MinGW runtime DLLs that Qt's DLLs and the program share, where the compiler keeps them.
set(DUNVARI_MINGW_RUNTIME)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  # The compiler echoes a name it cannot find.
  if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    message(FATAL_ERROR "The MinGW runtime ${dll} was not found beside ${CMAKE_CXX_COMPILER}")
  endif()
  file(REAL_PATH "${path}" path)
  list(APPEND DUNVARI_MINGW_RUNTIME ${path})
endforeach()

# The folders Wine searches for the DLLs of a program in the build tree.
set(DUNVARI_WINDOWS_DLL_DIRS)
foreach(path IN LISTS DUNVARI_MINGW_RUNTIME)
  get_filename_component(dir ${path} DIRECTORY)
  list(APPEND DUNVARI_WINDOWS_DLL_DIRS ${dir})
endforeach()
get_target_property(_qtcore Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT _qtcore)
  get_target_property(_qtcore Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(_qtbin ${_qtcore} DIRECTORY)
list(APPEND DUNVARI_WINDOWS_DLL_DIRS ${_qtbin})
list(REMOVE_DUPLICATES DUNVARI_WINDOWS_DLL_DIRS)
set(DUNVARI_QT_PLUGIN_DIR ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS})
