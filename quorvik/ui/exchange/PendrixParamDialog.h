#pragma once

// What the two Pendrix acquisition dialogs (sales to customers, supplies
// from suppliers) share: the Pendrix archive profile and the dialog's own
// connection to that archive, the period, the Quorvik destination types and
// reasons restored from the settings by their descriptions, one Pendrix
// party or one Pendrix document picked from Pendrix's own rows, the two
// flags, the checks of Ok and the settings it writes. Each dialog gives its
// design, its lists and what its kinds are; the caller only sees the two
// dialogs' ShowSelections.

#include "ui/runtime/Form.h"

#include "ui/design/FormDesign.h"

#include "com/Variant.h"

#include <QString>

#include <array>
#include <memory>
#include <span>
#include <vector>

class QLabel;
class QLineEdit;
class clsConnection;
class clsDatabase;
class clsDataSource;

namespace ui {
class CheckBox;
class DataCombo;
} // namespace ui
namespace vy {
class ctlVyCommand;
}

namespace quorvik {

class PendrixParamDialog : public ui::Form {
    Q_OBJECT
public:
    /// The five Quorvik destination lists, in this order everywhere.
    enum Destination { DdtType, InvoiceType, ReturnType, Reason, ReturnReason };
    /// What a destination list takes when its saved text is no row's.
    enum class Fallback { FirstRow, ContainingElseFirst, OnlyElseContaining };
    struct DestinationList {
        const char *combo, *table, *where, *key;
        Fallback fallback;
        const char *word;
    };
    /// The names of one dialog's party and document controls and tables.
    struct Design {
        const ui::FormDesign &form;
        std::span<const ui::ControlDesign> controls;
        std::array<DestinationList, 5> destinations;
        /// The Pendrix tables the archive's database is loaded for.
        const char *loadedTables;
        const char *partyTable, *chkParty, *txtParty, *cmdParty, *lblParty;
        const char *chkDocument, *txtDocument, *cmdDocument;
        /// The controls that need the Pendrix archive.
        std::span<const char *const> selections;
    };

    /// The window both dialogs are drawn in.
    static ui::FormDesign dialogForm(const char *caption, double width, double height);
    /// A dialog's controls with the rows of the profile and the period (with
    /// the hidden issue date) inside `frame`, `own`'s first control, put
    /// right after it (the rows name it): labels `labelWidth` wide, fields
    /// from `fieldLeft` to `right`.
    static std::vector<ui::ControlDesign> withProfileAndPeriodRows(std::span<const ui::ControlDesign> own,
                                                                   const char *frame, double labelWidth,
                                                                   double fieldLeft, double right);

    /// The dialog's Pendrix connection; null while no archive is open.
    const std::shared_ptr<clsConnection> &PendrixConnection() const { return m_pendrixConnection; }

    void cmdSelProfile_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    /// The choice of one Pendrix party (F6) and of one Pendrix document (F4).
    void SelectParty();
    void SelectDocument();

protected:
    PendrixParamDialog(const Design &design, QWidget *owner);
    ~PendrixParamDialog() override;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(int16_t &keyCode, int16_t shift) override;
    void Form_Unload(bool &cancel) override;

    // ---- what each dialog adds
    /// Activation after the update flag, before the refresh.
    virtual void activateOwn() {}
    /// The dialog's own part of the refresh, before and after the common one.
    virtual void refreshBefore() {}
    virtual void refreshAfter() {}
    /// Once the Pendrix database is loaded, before the selections are enabled.
    virtual void archiveOpened() {}
    /// Before the Pendrix connection goes: the lists on it let it go.
    virtual void archiveClosing() {}
    /// The kinds asked for: delivery notes, invoices (sales documents), returns.
    virtual bool wantsNotes() const = 0;
    virtual bool wantsInvoices() const = 0;
    virtual bool wantsReturns() const = 0;
    /// A check of the dialog's own after the dates; false when it failed (told).
    virtual bool checkOwn() { return true; }
    /// Settings written after the profile, and after the update flag.
    virtual void saveOrigins() {}
    virtual void saveAfter() {}
    /// The list of Pendrix documents and the text of the chosen one.
    struct DocumentList {
        std::shared_ptr<clsDataSource> rows;
        QString descriptionColumn, codeColumn;
    };
    virtual DocumentList documentList() = 0;
    virtual QString documentText(clsDataSource &chosen) = 0;
    /// After a party's or a document's box changed by the user.
    virtual void partyChanged() {}

    /// A warning box, the focus to `focus` (left where it is when null).
    static void warn(const QString &text, QWidget *focus);
    static bool ticked(const ui::CheckBox *box);
    /// Sets a box from code with the dialog's rules asleep.
    void setQuietly(ui::CheckBox *box, bool on);
    /// The OID of a combo's chosen row, Empty without one.
    static com::Variant boundOID(const ui::DataCombo *combo);
    /// Looks for the row whose Descrizione equals `saved`, then for one that
    /// contains each of `words`; true when one was found (it is current).
    static bool findDescription(clsDataSource &rows, const QString &saved, std::span<const char *const> words);
    void RefreshControls();
    void OpenArchive();
    void CloseArchive();
    void EnableSelections(bool on);
    const std::shared_ptr<clsDatabase> &PendrixDatabase() const { return m_pendrixDatabase; }

    const Design &m_design;
    // The state: the working copy of ShowSelections' arguments.
    QString m_profile;
    com::Variant m_documentDate, m_from, m_to;
    std::array<com::Variant, 5> m_destination;
    QString m_partyText;
    com::Variant m_document;
    bool m_passThrough = false, m_notify = false, m_update = false;
    bool m_result = false;

    QLineEdit *txtWorkProfile = nullptr, *txtDataDa = nullptr, *txtDataA = nullptr, *txtData = nullptr;
    QLineEdit *txtParty = nullptr, *txtDocument = nullptr;
    ui::CheckBox *chkParty = nullptr, *chkDocument = nullptr, *chkNotifyNews = nullptr, *chkUpdate = nullptr;
    std::array<ui::DataCombo *, 5> m_combos{};
    vy::ctlVyCommand *cmdOK = nullptr, *cmdCancel = nullptr;
    /// Set while the dialog writes its own controls.
    bool m_refreshing = false;

private:
    void fillDestinations();
    void destinationChanged(int which);
    void chkParty_Click();
    void chkDocument_Click();
    void txtDocument_Change();
    void dateValidate(QLineEdit *box, com::Variant &date, bool &cancel);
    void pickDate(com::Variant &date, const QString &description, QLineEdit *box, bool readFirst);

    std::vector<std::shared_ptr<clsDataSource>> m_lists;
    std::shared_ptr<clsConnection> m_pendrixConnection;
    std::shared_ptr<clsDatabase> m_pendrixDatabase;
    bool m_activated = false;
};

} // namespace quorvik
