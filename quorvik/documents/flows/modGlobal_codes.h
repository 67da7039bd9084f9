#pragma once

// Progressive codes of new customers, suppliers, producers, stores and
// articles, the quick code of a new article, and the base price list.
//
//     void Clienti::OnNewRow(clsDataSource &ds)
//     {
//         if (program().options.ProgrLen_ClientiForn > 0)
//             modGlobal::AssignNextCode(ds, u"Codice"_s, program().options.ProgrLen_ClientiForn);
//     }

#include <QString>

#include <cstdint>
#include <memory>

class clsDataSource;

namespace quorvik::modGlobal {

/// Sets the column of the current row to the next progressive code of that
/// many characters: the highest numeric code of exactly that length plus
/// one, zero-padded. When none can be worked out the data source's notice
/// tells why, followed by "Controllare le impostazioni...", and the column
/// keeps its value.
void AssignNextCode(clsDataSource &ds, const QString &column, int16_t length);
/// The next quick code (CodiceRapido) over all articles; empty when none
/// can be formed.
QString GetNextCodiceRapido(clsDataSource &anyDataSource);
/// A data source of Listini narrowed to the base list "< BASE >"; without
/// one it tells "Il listino di base non è stato identificato!" and holds no row.
std::shared_ptr<clsDataSource> GetListinoBase(clsDataSource &anyDataSource);

} // namespace quorvik::modGlobal
