#pragma once

// Library-private: a progress object lent to a connection as its default
// for as long as a long operation runs.

#include <memory>

class clsConnection;
class itfProgress;

namespace kestrel {

/// Makes a progress object the connection's default while it lives, unless
/// the connection has one of its own; the default goes back to none at its
/// end or at giveBack(). Lending none changes nothing lasting. A connection
/// owned by shares is kept alive until the loan ends, so that a program
/// dropping its last share from inside a progress callback cannot leave the
/// giving back on a destroyed connection. The default is none again even
/// when the custom provider, told of it, fails; at the loan's end that
/// failure is dropped (it would otherwise end the process), giveBack()
/// raises it.
class DefaultProgressLoan final {
public:
    DefaultProgressLoan() = default;
    DefaultProgressLoan(clsConnection &cn, const std::shared_ptr<itfProgress> &progress) { lend(cn, progress); }
    ~DefaultProgressLoan();
    DefaultProgressLoan(const DefaultProgressLoan &) = delete;
    DefaultProgressLoan &operator=(const DefaultProgressLoan &) = delete;

    /// Lends `progress` (when there is one) when nothing is lent yet and the
    /// connection has no default. A provider failing when told of it fails the lending, and
    /// the default is none again.
    void lend(clsConnection &cn, const std::shared_ptr<itfProgress> &progress);
    /// Gives the connection's default back (to none) when this lent it.
    void giveBack();

private:
    clsConnection *m_cn = nullptr;
    std::shared_ptr<clsConnection> m_keep;
};

} // namespace kestrel
