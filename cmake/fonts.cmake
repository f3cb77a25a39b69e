# The font faces the renderers ask for, fetched at build time from pinned @fontsource npm packages
# and embedded in `target` as Qt resources under :/fonts/ with their licence (:/fonts/OFL-LICENSE.txt).
function(tolva_embed_fonts target)
  set(manifest "${PROJECT_SOURCE_DIR}/cmake/fonts.manifest")
  set(dest "${CMAKE_BINARY_DIR}/fonts")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${manifest}")

  file(STRINGS "${manifest}" lines REGEX "^[^#]")
  set(outputs "${dest}/OFL-LICENSE.txt")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " +" ";" fields "${line}")
    list(SUBLIST fields 4 -1 faces)
    foreach(face IN LISTS faces)
      list(APPEND outputs "${dest}/${face}")
    endforeach()
  endforeach()

  find_program(TOLVA_NPM npm REQUIRED)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND "${CMAKE_COMMAND}" -DNPM=${TOLVA_NPM} -DMANIFEST=${manifest} -DDEST=${dest}
            -DWORK=${CMAKE_BINARY_DIR}/fonts-download -P "${PROJECT_SOURCE_DIR}/cmake/fetch-fonts.cmake"
    DEPENDS "${manifest}" "${PROJECT_SOURCE_DIR}/cmake/fetch-fonts.cmake"
    COMMENT "Fetching the embedded font faces from npm"
    VERBATIM)
  set_source_files_properties(${outputs} PROPERTIES GENERATED TRUE)
  qt_add_resources(${target} tolva_fonts PREFIX /fonts BASE "${dest}" FILES ${outputs})
endfunction()
