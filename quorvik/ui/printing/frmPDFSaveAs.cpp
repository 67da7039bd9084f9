/*
 * Asks for the path of a print job in a modal window that the user can answer, or code through
 * typeKeys. Both ways work on the same text box, and accepting or rejecting the window ends the
 * wait in Ask.
 */
#include "quorvik/ui/printing/frmPDFSaveAs.h"

#include "ui/runtime/SendKeys.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvik {

using namespace Qt::StringLiterals;

frmPDFSaveAs::frmPDFSaveAs(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmPDFSaveAs"_s);
    setWindowTitle(u"Salva output di stampa con nome"_s);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    txtFileName = new QLineEdit(this);
    txtFileName->setObjectName(u"txtFileName"_s);
    txtFileName->setMinimumWidth(420);
    txtFileName->setText(QDir::home().filePath(u"Documento.pdf"_s));
    auto *label = new QLabel(u"&Nome file:"_s, this);
    label->setBuddy(txtFileName);
    form->addRow(label, txtFileName);
    auto *kind = new QLabel(u"Documento PDF (*.pdf)"_s, this);
    form->addRow(new QLabel(u"Salva come:"_s, this), kind);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(u"&Salva"_s, QDialogButtonBox::AcceptRole);
    save->setObjectName(u"cmdSave"_s);
    save->setDefault(true);
    buttons->addButton(u"Annulla"_s, QDialogButtonBox::RejectRole)->setObjectName(u"cmdCancel"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

frmPDFSaveAs::~frmPDFSaveAs() = default;

QString frmPDFSaveAs::Ask()
{
    frmPDFSaveAs window;
    // Any way out but accepting gives an empty path. A name of blanks is empty after trimming too,
    // so the caller sees it as cancelled.
    if (window.exec() != QDialog::Accepted) return {};
    return window.fileName().trimmed();
}

QString frmPDFSaveAs::fileName() const { return txtFileName->text(); }

void frmPDFSaveAs::typeKeys(const QString &keys)
{
    for (const ui::SentKey &key : ui::ParseSendKeys(keys)) {
        if ((key.modifiers & Qt::AltModifier) && key.qtKey == Qt::Key_N) {
            txtFileName->setFocus();
            txtFileName->selectAll();
        } else if (key.qtKey == Qt::Key_Return || key.qtKey == Qt::Key_Enter) {
            // Accepting ends the wait in Ask, so keys after Enter are dropped.
            accept();
            return;
        } else if (!key.text.isEmpty() && !(key.modifiers & (Qt::AltModifier | Qt::ControlModifier))) {
            // With the old name selected, the first insert replaces it and the next ones append:
            // Alt+N, a, b leaves "ab". Keys held with Alt or Ctrl write nothing.
            txtFileName->insert(key.text);
        }
    }
}

} // namespace quorvik
