#pragma once

// The PDF printer's save-as window "Salva output di stampa con nome": the
// file name of the job being printed, asked modally while the print call
// waits. The print timer of the main window answers it by typing into it.

#include <QDialog>

class QLineEdit;

namespace quorvik {

class frmPDFSaveAs final : public QDialog {
    Q_OBJECT
public:
    explicit frmPDFSaveAs(QWidget *parent = nullptr);
    ~frmPDFSaveAs() override;

    /// Shows the window and waits: the chosen path, empty when cancelled.
    static QString Ask();
    /// Types a send-keys text: Alt+N goes to the file name (all of it
    /// selected), characters replace the selection, Enter saves.
    void typeKeys(const QString &keys);
    QString fileName() const;

private:
    QLineEdit *txtFileName = nullptr;
};

} // namespace quorvik
