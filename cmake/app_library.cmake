# One static library of the application (a layer or a feature module), linked whole into app.so.
#   vantora_app_library(<name> SOURCES <.cpp/.h ...> [WINDOWS_SOURCES <...>] [QML <.qml ...>] [LINKS <targets ...>])
# Paths are relative to the calling folder. Every file is listed by hand: nothing is globbed, and the ctest
# case sources/listed fails on a file under application/ that no list names. WINDOWS_SOURCES are only
# recorded as listed: scripts/check-windows compiles them with mingw-w64. QML files join the one QML module
# "Vantora" of app.so; the library's QML types are registered there too (vantora_register_foreign_qml).
set(VANTORA_APP_SOURCE_DIR ${PROJECT_SOURCE_DIR}/application)

function(vantora_app_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;WINDOWS_SOURCES;QML;LINKS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vantora_app_library(${name}): unexpected ${arg_UNPARSED_ARGUMENTS}")
  endif()
  set(sources)
  set(headers)
  foreach(f IN LISTS arg_SOURCES)
    get_filename_component(p "${f}" ABSOLUTE)
    if(NOT EXISTS "${p}")
      message(FATAL_ERROR "vantora_app_library(${name}): ${f} does not exist")
    endif()
    list(APPEND sources "${p}")
    if(p MATCHES "\\.h$")
      list(APPEND headers "${p}")
    endif()
  endforeach()
  set(listed ${sources})
  foreach(f IN LISTS arg_WINDOWS_SOURCES arg_QML)
    get_filename_component(p "${f}" ABSOLUTE)
    if(NOT EXISTS "${p}")
      message(FATAL_ERROR "vantora_app_library(${name}): ${f} does not exist")
    endif()
    list(APPEND listed "${p}")
  endforeach()
  set(relative)
  foreach(p IN LISTS listed)
    file(RELATIVE_PATH r "${VANTORA_APP_SOURCE_DIR}" "${p}")
    list(APPEND relative "${r}")
  endforeach()
  set(qml)
  foreach(f IN LISTS arg_QML)
    get_filename_component(p "${f}" ABSOLUTE)
    file(RELATIVE_PATH r "${VANTORA_APP_SOURCE_DIR}" "${p}")
    list(APPEND qml "${r}")
  endforeach()

  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${VANTORA_APP_SOURCE_DIR})
  if(arg_LINKS)
    target_link_libraries(${name} PUBLIC ${arg_LINKS})
  endif()
  set_target_properties(${name} PROPERTIES VANTORA_HEADERS "${headers}" VANTORA_FILES "${relative}")
  set_property(GLOBAL APPEND PROPERTY VANTORA_APP_LIBRARIES ${name})
  set_property(GLOBAL APPEND PROPERTY VANTORA_APP_QML ${qml})
  set_property(GLOBAL APPEND PROPERTY VANTORA_LISTED_FILES ${listed})
endfunction()

# Registers the QML types of a static library in the QML module of <module_target> (see
# foreign_qml_types.cmake for why this is not Qt's qt6_generate_foreign_qml_types).
function(vantora_register_foreign_qml library module_target)
  qt6_extract_metatypes(${library})
  get_target_property(metatypes ${library} INTERFACE_QT_META_TYPES_BUILD_FILE)
  get_target_property(headers ${library} VANTORA_HEADERS)
  get_target_property(roots ${library} INCLUDE_DIRECTORIES)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/foreign_qml/${library}_qml.h)
  add_custom_command(OUTPUT ${out} ${out}.stamp
    COMMAND ${CMAKE_COMMAND} -DMETATYPES=${metatypes} "-DHEADERS=${headers}" "-DROOTS=${roots}"
            -DOUTPUT=${out} -P ${PROJECT_SOURCE_DIR}/cmake/foreign_qml_types.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${out}.stamp
    DEPENDS ${library} ${metatypes} ${PROJECT_SOURCE_DIR}/cmake/foreign_qml_types.cmake
    COMMENT "Registering the QML types of ${library}" VERBATIM)
  target_sources(${module_target} PRIVATE ${out})
endfunction()
