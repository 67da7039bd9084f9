/*
 * Links a document's place columns with the two addresses of its subject. MatchingAddress tells
 * which option describes the address already in the header, and CopyAddress writes the chosen
 * address into it. Both treat street and town as a pair and give the office address precedence.
 */
#include "quorvik/ui/documents/AddressOptions.h"

#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"

#include "ui/plain/Buttons.h"

namespace quorvik::documentform {

ui::OptionButton *MatchingAddress(clsDataSource &header, const PlaceColumns &place, ui::OptionButton *office,
                                  ui::OptionButton *shipping, ui::OptionButton *other)
{
    auto subject = header.GetReference(place.subject);
    // A missing subject, an empty record or a blank street each disable the option.
    const bool hasOffice = subject && !subject->DataEmpty() && !subject->ColValueStr(QStringLiteral("Indirizzo")).isEmpty();
    const bool hasShipping =
        subject && !subject->DataEmpty() && !subject->ColValueStr(QStringLiteral("IndirizzoSpedizione")).isEmpty();
    office->setEnabled(hasOffice);
    shipping->setEnabled(hasShipping);
    // The town's OID compared as a value.
    const auto same = [&](const QString &address, const QString &town) {
        // Reads subject without a test, so it may run only after hasOffice or hasShipping has
        // proved there is one.
        return header.ColValueStr(place.address) == subject->ColValueStr(address)
               && clsKestrel::IsSameValue(header.ColReferenceOID(place.town), subject->ColReferenceOID(town));
    };
    // When both addresses are equal, the office option is returned.
    if (hasOffice && same(QStringLiteral("Indirizzo"), QStringLiteral("Città"))) return office;
    if (hasShipping && same(QStringLiteral("IndirizzoSpedizione"), QStringLiteral("CittàSpedizione"))) return shipping;
    return other;
}

void CopyAddress(clsDataSource &header, const PlaceColumns &place, bool office, bool shipping, TownCopy town)
{
    // With neither flag set, the header keeps its address.
    if (!office && !shipping) return;
    auto subject = header.GetReference(place.subject);
    const QString address = office ? QStringLiteral("Indirizzo") : QStringLiteral("IndirizzoSpedizione");
    header.setColValue(place.address, subject->ColValue(address));
    const com::Variant subjectTown =
        subject->ColReferenceOID(office ? QStringLiteral("Città") : QStringLiteral("CittàSpedizione"));
    const com::Variant placeTown = header.ColReferenceOID(place.town);
    // The street is already copied here; only the town is held back.
    if (town == TownCopy::WhenBothSetAndDifferent && (subjectTown.isNullish() || placeTown.isNullish())) return;
    // An equal town is not written again.
    if (!clsKestrel::IsSameValue(placeTown, subjectTown)) header.SetReference(place.town, subjectTown);
}

} // namespace quorvik::documentform
