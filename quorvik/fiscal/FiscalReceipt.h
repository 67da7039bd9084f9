#pragma once

// A sale turned into a fiscal receipt on the program's driver: its lines
// (article rows largest first, then free rows), the departments checked,
// the retry question, the payment stamped with the print time; with Type
// 99 the request handed to another workstation. The main window calls it
// with its message window and status bar (ReceiptWindow).
//
//     ReceiptWindow window;                 // members may stay empty
//     window.status = [&](const QString &t) { statusBar.setText(t); };
//     bool printed = SendSaleReceipt(sale, true, window);

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class clsDataSource;

namespace quorvik {

class itfFiscalPrinter;
struct FiscalPrinterParam;

/// The main window's side of a receipt: its message and progress window
/// and its status bar.
struct ReceiptWindow {
    std::function<void(const QString &text)> show;
    std::function<void(int32_t maximum)> startProgress;
    /// Advances the progress; false once the user pressed stop.
    std::function<bool()> progress;
    std::function<void()> close;
    std::function<void(const QString &text)> status;

    void showText(const QString &text) const
    {
        if (show) show(text);
    }
    void tellStatus(const QString &text) const
    {
        if (status) status(text);
    }
};

/// One line as the driver gets it.
struct ReceiptLine {
    double price = 0;
    double count = 1;
    QString description;
    int16_t department = 0;
    int16_t discount = 0;
    double originalPrice = 0;
    friend bool operator==(const ReceiptLine &, const ReceiptLine &) = default;
};

/// An article row's values, as read from the sale.
struct ArticleRowValues {
    double amount = 0;          ///< ImportoFinale, converted when the register works in the conversion currency
    double quantity = 0;
    QString description;
    double discount = 0;
    double priceBeforeDiscount = 0;
    int16_t department = 0;
};
/// A free row's values.
struct FreeRowValues {
    double amount = 0;          ///< Importo + ImportoIVA, converted as above
    double quantity = 0;
    QString description;
    int16_t department = 0;
};

/// The rounding of amounts to the currency's decimals.
using ReceiptRounding = std::function<double(double)>;
/// The line of an article row: count and unit price when they give the
/// amount exactly, else the whole amount with "Nx " before a whole quantity.
/// The register's default department, for a line whose department or VAT
/// code names none; 0 when the register has none.
int16_t DefaultRegisterDepartment(const FiscalPrinterParam &settings);

ReceiptLine ArticleReceiptLine(const ArticleRowValues &row, const FiscalPrinterParam &settings,
                               const ReceiptRounding &round);
ReceiptLine FreeReceiptLine(const FreeRowValues &row, const FiscalPrinterParam &settings, const ReceiptRounding &round);

/// Emits the receipt of the sale `sale` stands on; true when printed (or,
/// for Type 99, taken by another workstation), its payment's DataStampa
/// then written. Refusals and errors are told through the prompts.
/// How a workstation serving another's request reaches a sale that may
/// not be committed yet: each read of its rows runs inside `reads`, and the
/// payment stamped is the one `committedPayment` gives once the requester
/// has committed (null: no stamp). Empty members: the sale is this
/// workstation's own, its payment stamped through its reference.
struct SaleAccess {
    std::function<void(const std::function<void()> &read)> reads;
    std::function<std::shared_ptr<clsDataSource>()> committedPayment;
};
bool SendSaleReceipt(const std::shared_ptr<clsDataSource> &sale, bool showMessage, const ReceiptWindow &window,
                     const SaleAccess &access = {});
/// The payment of the sale `sale` stands on, read for its stamp.
std::shared_ptr<clsDataSource> StampedPayment(clsDataSource &sale);

} // namespace quorvik
