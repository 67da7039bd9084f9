# Forms runtime core: twips and layout, forms, control arrays, property bag,
# prompts, pictures and colours, screen and busy cursor.
# Paths are relative to platform/ui.
list(APPEND UI_RUNTIME_SOURCES
  runtime/Colors.cpp
  runtime/FileFilters.cpp
  runtime/Picture.cpp
  runtime/Prompts.cpp
  runtime/PropertyBag.cpp
  runtime/StdFont.cpp
  runtime/Twips.cpp
  runtime/UiErrors.cpp
)
list(APPEND UI_RUNTIME_TESTS
  tests/test_colors.cpp
  tests/test_picture.cpp
  tests/test_prompts.cpp
  tests/test_property_bag.cpp
  tests/test_twips.cpp
  tests/test_ui_environment.cpp
)
