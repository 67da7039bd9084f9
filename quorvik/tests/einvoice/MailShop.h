#pragma once

// The e-invoicing shop with its certified mailbox on the test's own mail
// servers (ShopMailbox). The mail component is registered as the program
// registers it.

#include "EInvoiceFixture.h"

#include "quorvik/einvoice/modXMLSDIUtility.h"

#include "../support/ShopMailbox.h"

#include "wrappertools/WrapperTools.h"

#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace qvtest {

class MailShop : public EInvoiceShop {
protected:
    void SetUp() override
    {
        EInvoiceShop::SetUp();
        // The files of the documents (FileXML) in the test's own folder: a
        // server archive would keep them beside the working folder.
        ASSERT_TRUE(files.isValid());
        cn->setForceRelativeBaseFilePath(files.path());
        ASSERT_NO_THROW(mail.emplace(*database, *cn));
        // So are the temporary files (the preview's page, the attachments
        // saved): tests of both engines run at once.
        qputenv("TMPDIR", QFile::encodeName(files.path()));
        wrappertools::registerFactories();
        recordWindows();
    }
    void TearDown() override
    {
        qunsetenv("TMPDIR");
        quorvik::modXMLSDIUtility::SetSendWindows({});
        quorvik::modXMLSDIUtility::SetMailProgram({});
        mail.reset();
        EInvoiceShop::TearDown();
    }

    /// The sending's windows answered by the test: previews confirmed in
    /// turn (not once the answers run out), texts typed in turn (then a
    /// cancel), errors and hand-overs to the mail program recorded.
    void recordWindows()
    {
        quorvik::modXMLSDIUtility::SendWindows w;
        w.showText = [this](const QString &text, const QString &title) {
            previews << title + u'\n' + text;
            if (confirmations.empty()) return false;
            const bool answer = confirmations.front();
            confirmations.pop_front();
            return answer;
        };
        w.inputBox = [this](const QString &prompt, const QString &, const QString &proposal) {
            inputs << prompt.section(u'\r', 0, 0) + QStringLiteral(" [") + proposal + u']';
            if (typed.empty()) return QString();
            const QString t = typed.front();
            typed.pop_front();
            return t;
        };
        w.showError = [this](const QString &message, const QString &, const com::ComError &e) {
            errors << message + QStringLiteral(" | ") + e.description();
        };
        quorvik::modXMLSDIUtility::SetSendWindows(std::move(w));
        quorvik::modXMLSDIUtility::SetMailProgram(
            [this](const QString &to, const QString &subject, const QString &body, const QString &file) {
                handed << to + u'|' + subject + u'|' + body + u'|' + file;
                return true;
            });
    }

    void pointAtServers() { mail->pointAtServers(); }
    void setDetails(const char *name, const QString &details) { mail->setDetails(name, details); }

    QTemporaryDir files;
    std::optional<ShopMailbox> mail;
    QStringList previews, inputs, errors, handed;
    std::deque<bool> confirmations;
    std::deque<QString> typed;
};

} // namespace qvtest
