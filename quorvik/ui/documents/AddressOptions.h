#pragma once

// The three options of a document's place (a sale's destination, a
// purchase's origin) over its subject's two addresses: the head office, the
// shipping address and any other. The two addresses the subject has are
// enabled, and the option the header's place already is gets chosen.
//
//     ui::OptionButton *chosen = documentform::MatchingAddress(*header, documentform::kDestination,
//                                                              optDest_Sede, optDest_Sped, optDest_Altro);

#include <QString>

class clsDataSource;

namespace ui {
class OptionButton;
}

namespace quorvik::documentform {

/// The header's reference to its subject and its place's two columns.
struct PlaceColumns {
    QString subject, address, town;
};
inline const PlaceColumns kDestination{QStringLiteral("Cliente"), QStringLiteral("IndirizzoDestinazione"),
                                       QStringLiteral("CittàDestinazione")};
inline const PlaceColumns kOrigin{QStringLiteral("Fornitore"), QStringLiteral("IndirizzoProvenienza"),
                                  QStringLiteral("CittàProvenienza")};

/// The option of the subject's address that the header's place is (head
/// office, shipping, else other), after enabling the options of the
/// addresses the subject has; what the subject has decides, also while the
/// form is disabled (busy).
ui::OptionButton *MatchingAddress(clsDataSource &header, const PlaceColumns &place, ui::OptionButton *office,
                                  ui::OptionButton *shipping, ui::OptionButton *other);

/// When the subject's town is copied into the place's town with its address.
enum class TownCopy {
    /// Whenever the two differ as values: a subject without a town empties
    /// the place's town, a place without one takes the subject's (a sale, an
    /// order).
    WhenDifferent,
    /// Only when both are set and differ: a Null on either side sets nothing
    /// (a delivery note).
    WhenBothSetAndDifferent,
};

/// The subject's address of the chosen option (head office or shipping)
/// copied into the header's place, its town as `town` says; neither chosen
/// ("Altro") copies nothing.
void CopyAddress(clsDataSource &header, const PlaceColumns &place, bool office, bool shipping, TownCopy town);

} // namespace quorvik::documentform
