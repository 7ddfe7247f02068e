# One ctest entry per BATCH GoogleTest suites (default 1): their cases share one process, since starting a
# test process (Qt, fonts, the simulator's database) costs more CPU than most cases. A suite whose cases need a
# fresh process each (process-wide state they set and read back) is named under ISOLATE and keeps one entry per
# case. The cases are listed when ctest starts (like gtest_discover_tests' PRE_TEST mode), so a rebuilt program
# is listed again.
#
#   vantora_add_suites(<target> PREFIX <text> [ENV <VAR=value>...] [LABELS <label>...] [LOCK <resource>]
#                      [BATCH <suites per entry>] [ISOLATE <suite>...])
function(vantora_add_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX;LOCK;BATCH" "ENV;LABELS;ISOLATE")
  if(NOT arg_BATCH)
    set(arg_BATCH 1)
  endif()
  get_property(emulator TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  set(props "")
  if(arg_ENV)
    list(JOIN arg_ENV ";" env)
    string(APPEND props " ENVIRONMENT \"${env}\"")
  endif()
  if(arg_LABELS)
    list(JOIN arg_LABELS ";" labels)
    string(APPEND props " LABELS \"${labels}\"")
  endif()
  if(arg_LOCK)
    string(APPEND props " RESOURCE_LOCK \"${arg_LOCK}\"")
  endif()
  # The listing is made again when the grouping changes, not only when the program does.
  string(MD5 shape "${arg_BATCH};${arg_ISOLATE}")
  string(SUBSTRING "${shape}" 0 8 shape)
  file(GENERATE OUTPUT "${base}_suites_include.cmake" CONTENT "
set(program [==[$<TARGET_FILE:${target}>]==])
set(emulator [==[${emulator}]==])
set(prefix [==[${arg_PREFIX}]==])
set(isolate [==[${arg_ISOLATE}]==])
set(batch [==[${arg_BATCH}]==])
set(listing [==[${base}_suites_tests_${shape}.cmake]==])
set(props [==[${props}]==])
include([==[${CMAKE_SOURCE_DIR}/cmake/test_suites_list.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_suites_include.cmake")
endfunction()
