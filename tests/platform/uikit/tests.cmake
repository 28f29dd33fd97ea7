# The image tests make their own fixtures with the encoders of each format (gdk-pixbuf: a BMP,
# a format the decoder must refuse).
pkg_check_modules(UIKIT_TEST_CODECS REQUIRED IMPORTED_TARGET libturbojpeg libwebp libavif libpng)
if(TARGET uikit_tests)
  target_link_libraries(uikit_tests PRIVATE PkgConfig::UIKIT_TEST_CODECS PkgConfig::PIXBUF PkgConfig::CAIRO)
endif()
