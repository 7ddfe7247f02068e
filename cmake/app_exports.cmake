# Writes the version script of the program's app.so: the host's two entries and, of the symbols the modules
# beside it (opened at first use) take from the application, those the application defines; every other
# symbol stays local.
#   cmake -DNM=... -DAPP=<app with every symbol> -DMODULES="a.so;b.so" -DOUT=<script> -P app_exports.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${NM} -D --defined-only --format=just-symbols ${APP} OUTPUT_VARIABLE defined
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm could not read ${APP}")
endif()
string(REPLACE "\n" ";" defined "${defined}")
set(wanted)
foreach(module IN LISTS MODULES)
  execute_process(COMMAND ${NM} -D --undefined-only --format=just-symbols ${module} OUTPUT_VARIABLE needed
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "nm could not read ${module}")
  endif()
  string(REPLACE "\n" ";" needed "${needed}")
  foreach(symbol IN LISTS needed)
    # A versioned name (name@Qt_6) comes from a library with a version script of its own.
    if(NOT symbol MATCHES "@" AND symbol IN_LIST defined)
      list(APPEND wanted "${symbol}")
    endif()
  endforeach()
endforeach()
list(REMOVE_ITEM wanted "")
list(REMOVE_DUPLICATES wanted)
list(SORT wanted)
set(script "{\n  global:\n    vantora_app_main;\n    vantora_app_prepare;\n    vantora_plugin_registrar;\n")
foreach(symbol IN LISTS wanted)
  string(APPEND script "    ${symbol};\n")
endforeach()
string(APPEND script "  local:\n    *;\n};\n")
file(WRITE ${OUT}.new "${script}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
