#pragma once

// The e-invoicing shop with its certified mailbox on the test's own mail
// servers: the activity's SMTP and IMAP parameters point at them (the
// password stored scrambled, as the activity data window stores it), the
// exchange system's destination is stored, and the mail trusts the test CA.
// The mail component is registered as the program registers it.

#include "EInvoiceFixture.h"

#include "quorvik/einvoice/modXMLSDIUtility.h"

#include "testing/MailTestServer.h"

#include "net/Mail.h"
#include "wrappertools/WrapperTools.h"

#include "util/modGlobal_connstring.h"

#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace qvtest {

inline const QString kSdiAddress = QStringLiteral("sdi01@pec.test");

class MailShop : public EInvoiceShop {
protected:
    void SetUp() override
    {
        EInvoiceShop::SetUp();
        // The files of the documents (FileXML) in the test's own folder: a
        // server archive would keep them beside the working folder.
        ASSERT_TRUE(files.isValid());
        cn->setForceRelativeBaseFilePath(files.path());
        ASSERT_NO_THROW(mail.emplace());
        // So are the temporary files (the preview's page, the attachments
        // saved): tests of both engines run at once.
        qputenv("TMPDIR", QFile::encodeName(files.path()));
        net::SetTrustedCAFile(mail->caFile());
        wrappertools::registerFactories();
        pointAtServers();
        recordWindows();
    }
    void TearDown() override
    {
        qunsetenv("TMPDIR");
        quorvik::modXMLSDIUtility::SetSendWindows({});
        quorvik::modXMLSDIUtility::SetMailProgram({});
        net::SetTrustedCAFile({});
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

    /// The activity's mail parameters as the fixture sets them.
    void pointAtServers()
    {
        setDetails("SYS_PEC_SMTP", mail->smtpsHost());
        setDetails("SYS_PEC_SMTP_Port", QString::number(mail->smtpPort()));
        setDetails("SYS_PEC_IMAP", mail->imapsHost());
        setDetails("SYS_PEC_IMAP_Port", QString::number(mail->imapPort()));
        setDetails("SYS_PEC_User", mail->user());
        setDetails("SYS_PEC_Password", ::modGlobal::ScramblePassword(mail->password(), false));
        setDetails("SYS_DestEmailSDI", kSdiAddress);
        setDetails("SYS_PEC_PA_Result_From", kSdiAddress);
    }

    void setDetails(const char *name, const QString &details)
    {
        database->DB_SetParam(*cn, QString::fromLatin1(name), QString::fromLatin1(name), com::Variant(details));
    }

    QTemporaryDir files;
    std::optional<quorvik::testing::MailTestServer> mail;
    QStringList previews, inputs, errors, handed;
    std::deque<bool> confirmations;
    std::deque<QString> typed;
};

} // namespace qvtest
