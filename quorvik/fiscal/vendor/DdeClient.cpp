#include "quorvik/fiscal/vendor/DdeClient.h"

#include "com/ComError.h"

#include <QHash>

namespace quorvik {

namespace {

const QString kDdeSource = QStringLiteral("DDE");

QHash<QString, DdeServer> &servers()
{
    static QHash<QString, DdeServer> registry;
    return registry;
}

[[noreturn]] void raise(int32_t number, const char *text)
{
    throw com::ComError(number, kDdeSource, QString::fromUtf8(text));
}

} // namespace

itfDdeConversation::~itfDdeConversation() = default;

void registerDdeServer(const QString &application, DdeServer server)
{
    if (server) servers().insert(application.toLower(), std::move(server));
    else servers().remove(application.toLower());
}

DdeLink::DdeLink() = default;
DdeLink::~DdeLink() { close(); }

void DdeLink::open(const QString &application, const QString &topic)
{
    close();
    const DdeServer server = servers().value(application.toLower());
    std::shared_ptr<itfDdeConversation> conversation = server ? server(topic) : nullptr;
    if (!conversation) raise(ddeNoResponse, "Nessuna applicazione ha risposto alla richiesta di conversazione DDE");
    m_conversation = std::move(conversation);
}

void DdeLink::execute(const QString &command)
{
    if (!m_conversation) raise(ddeNoChannel, "Comando DDE senza una conversazione aperta");
    if (!m_conversation->execute(command)) raise(ddeRefused, "L'applicazione non esegue il comando DDE");
}

void DdeLink::close() { m_conversation.reset(); }

} // namespace quorvik
