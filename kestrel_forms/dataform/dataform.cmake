# The classic data form's files beside its window (frmDataForm.cpp, listed
# with the library's data forms) and its tests; included by the library's
# CMakeLists.txt after KF_DATAFORM_SOURCES is set.
list(APPEND KF_DATAFORM_SOURCES
  dataform/DataFormExGeometry.cpp
  dataform/DataFormLayout.cpp
  dataform/dataFormEx_layout.cpp
  dataform/dataFormEx_options.cpp
  dataform/dataFormEx_panel.cpp
  dataform/dataFormEx_rows.cpp
  dataform/dataFormEx_window.cpp
  dataform/dataForm_arrange.cpp
  dataform/dataForm_binding.cpp
  dataform/dataForm_buttons.cpp
  dataform/dataForm_editors.cpp
  dataform/dataForm_files.cpp
  dataform/dataForm_functions.cpp
  dataform/dataForm_help.cpp
  dataform/dataForm_init.cpp
  dataform/dataForm_keys.cpp
  dataform/dataForm_life.cpp
  dataform/dataForm_menus.cpp
  dataform/dataForm_parents.cpp
  dataform/dataForm_references.cpp
  dataform/dataForm_settings.cpp
  dataform/dataForm_support.cpp
  dataform/dataForm_tools.cpp
  dataform/dataForm_unique.cpp
  dataform/dataForm_values.cpp
)
set(KF_DATAFORM_TESTS
  tests/dataform/test_dataform_associations.cpp
  tests/dataform/test_dataform_editing.cpp
  tests/dataform/test_dataform_files.cpp
  tests/dataform/test_dataform_functions.cpp
  tests/dataform/test_dataform_parents.cpp
  tests/dataform/test_dataform_keys.cpp
  tests/dataform/test_dataform_references.cpp
  tests/dataform/test_dataform_rows.cpp
  tests/dataform/test_dataform_sale.cpp
  tests/dataform/test_dataform_settings.cpp
  tests/dataform/test_dataform_tools.cpp
  tests/dataform/test_dataform_window.cpp
  tests/dataform/test_dataformex_geometry.cpp
  tests/dataform/test_dataformex_rows.cpp
  tests/dataform/test_layout_engine.cpp
)
