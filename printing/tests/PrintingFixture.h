#pragma once

// The fixture of the print library's tests: PDF file printers in a temporary
// folder (the first, "Ufficio", is the default), prompts and a desktop that
// record instead of showing or launching, and helpers that set a page
// object up on a recording surface.

#include "RecordingSurface.h"

#include "printing/clsCustomReport.h"

#include "ui/controls/Desktop.h"
#include "ui/controls/Printing.h"
#include "ui/runtime/Prompts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace printtest {

/// The layout of a profile, in SetParameter's order.
struct Layout {
    float height = 37, width = 70, top = 10, left = 5;
    int16_t columns = 3;
    float rowDim = 5, rowsTop = 5, rowsBottom = 30;
};

class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        printers = std::make_shared<ui::PdfFilePrinters>(dir.path(), QStringList{"Ufficio", "Magazzino"});
        ui::setPrinterCatalog(printers);
        prompts = std::make_shared<ui::RecordingPrompts>();
        ui::setPrompts(prompts);
        desktop = std::make_shared<ui::RecordingDesktop>();
        ui::setDesktop(desktop);
    }
    void TearDown() override
    {
        ui::setPrinterCatalog(nullptr);
        ui::setPrompts(nullptr);
        ui::setDesktop(nullptr);
    }

    /// A page object drawing on `surface` with the layout.
    std::shared_ptr<printing::clsCustomReport> onSurface(const std::shared_ptr<RecordingSurface> &surface,
                                                         const Layout &l = {})
    {
        auto prn = std::make_shared<printing::clsCustomReport>();
        prn->SetParameter(com::Variant(com::DispatchPtr(surface)), l.height, l.width, l.top, l.left, l.columns,
                          l.rowDim, l.rowsTop, l.rowsBottom, QString(), 0, QString(), false, QString(), QString(),
                          QStringLiteral("Arial"));
        return prn;
    }
    std::shared_ptr<printing::clsCustomReport> onDevice(const QString &device, const Layout &l = {})
    {
        auto prn = std::make_shared<printing::clsCustomReport>();
        prn->SetParameter(com::Variant(device), l.height, l.width, l.top, l.left, l.columns, l.rowDim, l.rowsTop,
                          l.rowsBottom, QString(), 0, QString(), false, QString(), QString(), QStringLiteral("Arial"));
        return prn;
    }

    QTemporaryDir dir;
    std::shared_ptr<ui::PdfFilePrinters> printers;
    std::shared_ptr<ui::RecordingPrompts> prompts;
    std::shared_ptr<ui::RecordingDesktop> desktop;
};

} // namespace printtest
