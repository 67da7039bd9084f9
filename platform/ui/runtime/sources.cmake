# Forms runtime core: twips and layout, forms, control arrays, property bag,
# prompts, pictures and colours, screen and busy cursor.
# Paths are relative to platform/ui.
list(APPEND UI_RUNTIME_SOURCES
  runtime/controls_p.h
  runtime/Appearance.cpp
  runtime/Colors.cpp
  runtime/ControlArray.cpp
  runtime/ControlClasses.cpp
  runtime/Controls.cpp
  runtime/DeferredCall.cpp
  runtime/FileFilters.cpp
  runtime/Form.cpp
  runtime/InputHold.cpp
  runtime/InputRouter.cpp
  runtime/KeyCodes.cpp
  runtime/Layout.cpp
  runtime/ModalKeys.cpp
  runtime/ObjectHost.cpp
  runtime/Picture.cpp
  runtime/Prompts.cpp
  runtime/PropertyBag.cpp
  runtime/Screen.cpp
  runtime/SendKeys.cpp
  runtime/TextWrap.cpp
  runtime/StdFont.cpp
  runtime/Twips.cpp
  runtime/UiErrors.cpp
  runtime/UserControl.cpp
)
list(APPEND UI_RUNTIME_TESTS
  tests/RecordingForm.h
  tests/test_colors.cpp
  tests/test_control_classes.cpp
  tests/test_form.cpp
  tests/test_form_input.cpp
  tests/test_input_hold.cpp
  tests/test_modal_keys.cpp
  tests/test_runtime_services.cpp
  tests/test_send_keys.cpp
  tests/test_picture.cpp
  tests/test_prompts.cpp
  tests/test_property_bag.cpp
  tests/test_tool_tips.cpp
  tests/test_twips.cpp
  tests/test_ui_environment.cpp
)
