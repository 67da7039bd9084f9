#pragma once

// The client side of a DDE conversation: one program asks another, known
// by its application (service) name, to talk about a topic, then sends it
// execute strings. DDE is a Windows facility with no counterpart here: a
// server is whatever registered itself under its application name in this
// process (tests do); the program registers none, so opening a
// conversation answers that no application responded.
//
//     DdeLink link;
//     link.open(u"Sidcomm95"_s, u"Sidcomm95"_s);   // raises 282 without a server
//     link.execute(u"[CASH]"_s);                   // raises 285 when refused

#include <QString>

#include <functional>
#include <memory>

namespace quorvik {

/// The server's side of one conversation.
class itfDdeConversation {
public:
    virtual ~itfDdeConversation();
    /// Carries out an execute string: false when refused, or a ComError
    /// of the server's own.
    virtual bool execute(const QString &command) = 0;
};

/// A server: the conversation for a topic, or nullptr when it refuses the topic.
using DdeServer = std::function<std::shared_ptr<itfDdeConversation>(const QString &topic)>;

/// Registers the server of an application name; an empty one removes it.
void registerDdeServer(const QString &application, DdeServer server);

class DdeLink {
public:
    /// The DDE layer's error numbers.
    enum Error : int32_t {
        ddeNoResponse = 282,
        ddeRefused = 285,
        ddeNoChannel = 293,
    };

    DdeLink();
    ~DdeLink();

    /// Opens a manual link (nothing advised or requested) with the
    /// application about the topic, ending any conversation before; raises
    /// 282 when no application answers for that topic.
    void open(const QString &application, const QString &topic);
    /// Sends one execute string; raises 293 without a conversation and the
    /// server's error (285 when it gives none of its own) when refused.
    void execute(const QString &command);
    void close();
    bool isOpen() const { return m_conversation != nullptr; }

private:
    std::shared_ptr<itfDdeConversation> m_conversation;
};

} // namespace quorvik
