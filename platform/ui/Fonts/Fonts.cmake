# The text engine's font folder, bin/Fonts: its private fontconfig configuration, links to the font
# files of fonts.txt and fontconfig's cache of them, made at build time.
set(_fonts_source ${CMAKE_CURRENT_LIST_DIR})
set(_fonts_stamp ${CMAKE_CURRENT_BINARY_DIR}/corvalo_fonts.stamp)
add_custom_command(OUTPUT ${_fonts_stamp} ${CMAKE_BINARY_DIR}/bin/Fonts/fonts.conf
  COMMAND ${CMAKE_COMMAND} -DLIST=${_fonts_source}/fonts.txt -DCONF=${_fonts_source}/fonts.conf
          -DFONTS_DIR=${CMAKE_BINARY_DIR}/bin/Fonts -DSTAMP=${_fonts_stamp} -P ${_fonts_source}/MakeFonts.cmake
  DEPENDS ${_fonts_source}/fonts.txt ${_fonts_source}/fonts.conf ${_fonts_source}/MakeFonts.cmake
  COMMENT "Font folder and its fontconfig cache"
  VERBATIM)
add_custom_target(corvalo_fonts ALL DEPENDS ${_fonts_stamp})
add_dependencies(corvalo_ui corvalo_fonts)
