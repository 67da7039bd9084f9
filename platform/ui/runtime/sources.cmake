# Forms runtime core: twips and layout, forms, control arrays, property bag,
# prompts, pictures and colours, screen and busy cursor.
# Paths are relative to platform/ui.
list(APPEND UI_RUNTIME_SOURCES
  runtime/Twips.cpp
)
list(APPEND UI_RUNTIME_TESTS
  tests/test_twips.cpp
  tests/test_ui_environment.cpp
)
