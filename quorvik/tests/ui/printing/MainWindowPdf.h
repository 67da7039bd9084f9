#pragma once

// The main window on the selling shop's archive of each engine with the
// PDF output's surroundings: one set of answers for both.

#include "PdfOutputFixture.h"

#include "../shell/dataview/DataViewFixture.h"

namespace qvtest {

class MainWindowPdf : public DataViewWindow, public PdfBench {
protected:
    using DataViewWindow::prompts;
    void SetUp() override
    {
        DataViewWindow::SetUp();
        setUpPdf();
        ui::setPrompts(DataViewWindow::prompts);
        PdfBench::prompts = DataViewWindow::prompts;
    }
    void TearDown() override
    {
        tearDownPdf();
        DataViewWindow::TearDown();
    }
};

} // namespace qvtest
