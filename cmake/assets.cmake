# Fonts are copied into data/assets/fonts of the build, never committed.
set(VANTORA_FONT_SOURCES
  "${CMAKE_SOURCE_DIR}/assets-npm/node_modules/@expo-google-fonts/k2d/400Regular/K2D_400Regular.ttf"
  "${CMAKE_SOURCE_DIR}/assets-npm/node_modules/@expo-google-fonts/k2d/500Medium/K2D_500Medium.ttf"
  "${CMAKE_SOURCE_DIR}/assets-npm/node_modules/@expo-google-fonts/k2d/600SemiBold/K2D_600SemiBold.ttf"
  "${CMAKE_SOURCE_DIR}/assets-npm/node_modules/@expo-google-fonts/k2d/700Bold/K2D_700Bold.ttf"
  "/usr/share/fonts/truetype/tlwg/Laksaman.ttf"
  "/usr/share/fonts/truetype/tlwg/Laksaman-Bold.ttf"
  "/usr/share/fonts/truetype/noto/NotoSansMyanmar-Regular.ttf"
  "/usr/share/fonts/truetype/noto/NotoSansMyanmar-Bold.ttf")
set(VANTORA_FONT_OUTPUTS)
foreach(src IN LISTS VANTORA_FONT_SOURCES)
  get_filename_component(name "${src}" NAME)
  set(dst "${VANTORA_DATA_DIR}/assets/fonts/${name}")
  if(EXISTS "${src}")
    add_custom_command(OUTPUT "${dst}" COMMAND ${CMAKE_COMMAND} -E copy_if_different "${src}" "${dst}"
                       DEPENDS "${src}" COMMENT "font ${name}" VERBATIM)
    list(APPEND VANTORA_FONT_OUTPUTS "${dst}")
  else()
    message(WARNING "font ${src} is missing: run scripts/setup (the app starts with a fallback font)")
  endif()
endforeach()
# The PDF documents name their Thai faces THSarabun: Laksaman has its metrics.
foreach(pair "Laksaman.ttf=THSarabun.ttf" "Laksaman-Bold.ttf=THSarabun-Bold.ttf")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  set(src "/usr/share/fonts/truetype/tlwg/${from}")
  set(dst "${VANTORA_DATA_DIR}/assets/fonts/${to}")
  if(EXISTS "${src}")
    add_custom_command(OUTPUT "${dst}" COMMAND ${CMAKE_COMMAND} -E copy_if_different "${src}" "${dst}"
                       DEPENDS "${src}" COMMENT "font ${to}" VERBATIM)
    list(APPEND VANTORA_FONT_OUTPUTS "${dst}")
  endif()
endforeach()
# The withholding-tax certificate: its face Sarabun (regular) under the name the filler reads, and its
# template, drawn with the form fields by tools/withholding_form.
set(VANTORA_SARABUN_DIR "${CMAKE_SOURCE_DIR}/assets-npm/node_modules/@expo-google-fonts/sarabun")
set(VANTORA_SARABUN_REGULAR "${VANTORA_SARABUN_DIR}/400Regular/Sarabun_400Regular.ttf")
set(VANTORA_SARABUN_BOLD "${VANTORA_SARABUN_DIR}/700Bold/Sarabun_700Bold.ttf")
set(VANTORA_CERTIFICATE_TEMPLATE "${VANTORA_DATA_DIR}/assets/pdf/withholding_tax.pdf")
set(VANTORA_CERTIFICATE_OUTPUTS)
if(EXISTS "${VANTORA_SARABUN_REGULAR}" AND EXISTS "${VANTORA_SARABUN_BOLD}")
  set(dst "${VANTORA_DATA_DIR}/assets/fonts/Sarabun-Regular.ttf")
  add_custom_command(OUTPUT "${dst}" COMMAND ${CMAKE_COMMAND} -E copy_if_different "${VANTORA_SARABUN_REGULAR}" "${dst}"
                     DEPENDS "${VANTORA_SARABUN_REGULAR}" COMMENT "font Sarabun-Regular.ttf" VERBATIM)
  list(APPEND VANTORA_FONT_OUTPUTS "${dst}")
  add_custom_command(OUTPUT "${VANTORA_CERTIFICATE_TEMPLATE}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${VANTORA_DATA_DIR}/assets/pdf"
    COMMAND vantora-withholding-form "${VANTORA_CERTIFICATE_TEMPLATE}" "${VANTORA_SARABUN_REGULAR}" "${VANTORA_SARABUN_BOLD}"
    DEPENDS vantora-withholding-form "${VANTORA_SARABUN_REGULAR}" "${VANTORA_SARABUN_BOLD}"
    COMMENT "Drawing the withholding-tax certificate template" VERBATIM)
  list(APPEND VANTORA_CERTIFICATE_OUTPUTS "${VANTORA_CERTIFICATE_TEMPLATE}")
else()
  message(WARNING "the Sarabun font package is missing: run scripts/setup (no withholding-tax certificate)")
endif()
# The save-success sounds are synthesised by tools/sound_synth, never recorded or committed.
set(VANTORA_SOUND_DIR "${VANTORA_DATA_DIR}/assets/sounds")
set(VANTORA_SOUND_OUTPUTS)
foreach(name iphone-camera-capture bell cashier correct)
  list(APPEND VANTORA_SOUND_OUTPUTS "${VANTORA_SOUND_DIR}/${name}.wav")
endforeach()
add_custom_command(OUTPUT ${VANTORA_SOUND_OUTPUTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory "${VANTORA_SOUND_DIR}"
  COMMAND vantora-sound-synth "${VANTORA_SOUND_DIR}"
  DEPENDS vantora-sound-synth "${CMAKE_SOURCE_DIR}/tools/sound_synth/sound_synth.cpp"
  COMMENT "Synthesising the save-success sounds" VERBATIM)
add_custom_target(vantora_assets ALL DEPENDS ${VANTORA_FONT_OUTPUTS} ${VANTORA_SOUND_OUTPUTS} ${VANTORA_CERTIFICATE_OUTPUTS})
