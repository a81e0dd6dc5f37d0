# Every widget file parses the same Qt headers, and every suite GoogleTest's, which is a third to
# a half of their compile time: a build parses each set once, in a header precompiled by a target
# of its own that the others reuse. A file whose flags do not fit the header fails the build
# (-Winvalid-pch with -Werror) rather than compiling slowly. The package is built without
# (CMAKE_DISABLE_PRECOMPILE_HEADERS=ON), which shows an include that a file of the program forgot.

# dunvari_precompiled(holder HEADERS header... LIBS lib...): a target that only precompiles the
# headers, with the flags that the libraries give the targets that will reuse it.
function(dunvari_precompiled holder)
    cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${holder}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Only the precompiled header is built here.\n")
    add_library(${holder} OBJECT ${source})
    set_target_properties(${holder} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${holder} PRIVATE ${ARG_LIBS})
    target_precompile_headers(${holder} PRIVATE ${ARG_HEADERS})
endfunction()

# dunvari_use_precompiled(holder target...)
function(dunvari_use_precompiled holder)
    foreach(target IN LISTS ARGN)
        target_precompile_headers(${target} REUSE_FROM ${holder})
    endforeach()
endfunction()

# What the widget code includes, directly or through its headers.
set(DUNVARI_WIDGET_HEADERS
    <QtCore/QAbstractListModel> <QtCore/QDir> <QtCore/QFile> <QtCore/QLocale> <QtCore/QTimer>
    <QtGui/QKeyEvent> <QtGui/QPainter> <QtGui/QPixmap>
    <QtWidgets/QApplication> <QtWidgets/QComboBox> <QtWidgets/QLabel> <QtWidgets/QListView>
    <QtWidgets/QMessageBox> <QtWidgets/QScrollBar> <QtWidgets/QStyledItemDelegate>
    <algorithm> <functional> <map> <memory> <optional> <string> <string_view> <vector>)
