# Data controls: data grid, flex grid, masked edit, up-down, bound combo box,
# binding of simple controls to a recordset field.
# Paths are relative to platform/ui.
list(APPEND UI_DATA_SOURCES
  data/ControlEvents.cpp
  data/DataBinding.cpp
  data/DataCombo.cpp
  data/DataGrid.cpp
  data/DataGridColumns.cpp
  data/DataGridEdit.cpp
  data/DataGridView.cpp
  data/DecimalKey.cpp
  data/FlexGrid.cpp
  data/FlexGridSort.cpp
  data/FlexGridPaint.cpp
  data/MaskEdBox.cpp
  data/MaskFormat.cpp
  data/RecordsetModel.cpp
  data/RowReader.cpp
  data/UpDown.cpp
)
list(APPEND UI_DATA_TESTS
  tests/DataTestSupport.cpp
  tests/test_databinding.cpp
  tests/test_datacombo.cpp
  tests/test_datagrid.cpp
  tests/test_flexgrid.cpp
  tests/test_maskedbox.cpp
  tests/test_updown.cpp
)
