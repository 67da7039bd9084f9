// What a catch-all handler makes of the exception it holds, for the error
// boxes: a component error as it is, every other failure the runtime's own
// text, never the text a C++ exception carries (a weak pointer's "bad_weak_ptr"
// names nothing the user knows).

#include "com/CaughtError.h"
#include "com/ComError.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

namespace {

struct CaughtCase {
    const char *what;
    std::function<void()> raise;
    int32_t number;
    const char *description;
};

} // namespace

TEST(CaughtError, AnExceptionOfTheProgramsOwnCodeIsToldAsTheRuntimesInternalError)
{
    com::setErrorLanguage(com::ErrorLanguage::Italian);
    const CaughtCase cases[] = {
        {"a component error", [] { throw com::ComError(75, QStringLiteral("Archivio"), QStringLiteral("Disco pieno")); },
         75, "Disco pieno"},
        {"no memory left", [] { throw std::bad_alloc(); }, 7, "Memoria esaurita"},
        {"a weak pointer whose owner is gone", [] { (void)std::shared_ptr<int>(std::weak_ptr<int>()); }, 51,
         "Errore interno"},
        {"a logic error", [] { throw std::out_of_range("vector::_M_range_check"); }, 51, "Errore interno"},
    };
    for (const CaughtCase &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.raise();
            ADD_FAILURE() << "nothing was raised";
        } catch (const std::exception &e) {
            const com::ComError caught = com::caughtError(QStringLiteral("frmForniture"));
            EXPECT_EQ(caught.number(), c.number);
            EXPECT_EQ(caught.description().toStdString(), c.description);
            EXPECT_EQ(com::failureText(e).toStdString(), c.description);
        }
    }
}
