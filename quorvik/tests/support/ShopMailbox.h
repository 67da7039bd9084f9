#pragma once

// The shop's certified mailbox on the test's own mail servers: the
// activity's SMTP and IMAP parameters point at them (the password stored
// scrambled, as the activity data window stores it), the exchange system's
// destination is stored, and the mail trusts the test CA while the object
// lives. A server that cannot start throws, as MailTestServer does.

#include "testing/MailTestServer.h"

#include "connection/clsConnection.h"
#include "database/clsDatabase.h"
#include "net/Mail.h"

#include "util/modGlobal_connstring.h"

namespace qvtest {

inline const QString kSdiAddress = QStringLiteral("sdi01@pec.test");

class ShopMailbox : public quorvik::testing::MailTestServer {
public:
    ShopMailbox(clsDatabase &database, clsConnection &cn) : m_database(database), m_cn(cn)
    {
        net::SetTrustedCAFile(caFile());
        pointAtServers();
    }
    ~ShopMailbox() { net::SetTrustedCAFile({}); }

    /// The activity's mail parameters as they were at the start.
    void pointAtServers()
    {
        setDetails("SYS_PEC_SMTP", smtpsHost());
        setDetails("SYS_PEC_SMTP_Port", QString::number(smtpPort()));
        setDetails("SYS_PEC_IMAP", imapsHost());
        setDetails("SYS_PEC_IMAP_Port", QString::number(imapPort()));
        setDetails("SYS_PEC_User", user());
        setDetails("SYS_PEC_Password", ::modGlobal::ScramblePassword(password(), false));
        setDetails("SYS_DestEmailSDI", kSdiAddress);
        setDetails("SYS_PEC_PA_Result_From", kSdiAddress);
    }
    /// An activity parameter as the activity data window stores it.
    void setDetails(const char *name, const QString &details)
    {
        m_database.DB_SetParam(m_cn, QString::fromLatin1(name), QString::fromLatin1(name), com::Variant(details));
    }

private:
    clsDatabase &m_database;
    clsConnection &m_cn;
};

} // namespace qvtest
