/*
 * Copies local articles into the web shop's tables, adding the sectors, departments and operator
 * they need there. The constructor opens the articles alone; openCatalogue has to run before
 * publish, because it sets the sector and department sources and the operator's OID. The data
 * sources work as cursors: a search or an added row sets the position that the following RowOID or
 * column writes rely on, so the order of calls matters.
 */
#include "quorvik/services/web/WebShopPublisher.h"

#include "quorvik/services/ProgramState.h"

#include "database/clsDataLink.h"
#include "database/clsDatabase.h"
#include "database/clsKestrel.h"
#include "datasource/clsDataSource.h"
#include "definitions/clsDefColumn.h"
#include "util/modLibTools.h"

namespace quorvik::web {

namespace {

using namespace Qt::StringLiterals;

// What the embedded-file column names (a file, or the group of an article's
// pictures), when something of it is on disk.
QString fileOnDisk(const clsDataSource &ds, const QString &column)
{
    // An empty result tells FillWebArticle that there is no picture to copy and that the web
    // column is to be emptied.
    return ds.TestColFileExist(column) ? ds.ColValueFileName(column) : QString();
}

// A lookup among the rows read takes the criterion in the form the rows
// are filtered with; a new selection, in the database's.
bool findBy(clsDataSource &ds, const QString &column, const QString &value, bool reselect)
{
    // With `reselect` false only the rows already read are searched, which suits the sectors and
    // departments opened once for a whole run. Operators and articles are searched with true.
    const QString criterion = reselect ? ds.ColQueryString(column, true, value)
                                       : ds.ColQueryString(column, false, value, omcMatchEqual,
                                                           com::Variant::missing(), QStringLiteral("%"), true);
    return ds.FindRow(criterion, reselect);
}

} // namespace

// The link is moved into m_link first, as that member is declared first; the articles must then be
// opened through m_link, since the parameter is empty by then.
WebShopPublisher::WebShopPublisher(std::shared_ptr<clsDataLink> link)
    : m_link(std::move(link)), m_articles(m_link->GetDataSource(u"Articoli"_s))
{
}

WebShopPublisher::~WebShopPublisher() = default;

void WebShopPublisher::openCatalogue(const std::function<void(std::shared_ptr<clsDataSource> &)> &offerEdit)
{
    m_departments = m_link->GetDataSource(u"Reparti"_s);
    m_sectors = m_link->GetDataSource(u"Settori"_s);
    m_operator = EnsureWebOperator(offerEdit);
}

com::Variant WebShopPublisher::EnsureWebOperator(const std::function<void(std::shared_ptr<clsDataSource> &)> &offerEdit)
{
    auto operators = m_link->GetDataSource(u"Operatori"_s);
    const QString name = program().CurrentOperatorName;
    if (findBy(*operators, u"Nome"_s, name, true)) return operators->RowOID();
    // With no database open the new operator gets access level 0.
    const int32_t level = program().database ? int32_t(program().database->UALevel()) : 0;
    const com::Variant added = operators->AddRow({{u"Nome"_s, name},
                                                  {u"Password"_s, QString()},
                                                  {u"ConfermaPassword"_s, QString()},
                                                  {u"LivelloAccesso"_s, level}});
    // The row is already on the web when the question appears, so answering No, the default
    // button, leaves it there.
    const int answer = modLibTools::MsgBox(
        u"< ATTENZIONE >\r\rE' stato inserito il nuovo operatore [ "_s + name + u" ]"_s
            + u" che sul sito Internet deve essere configurato con i relativi dati"_s
            + u" e password di sicurezza, vuoi farlo adesso ?"_s,
        modLibTools::vbExclamation | modLibTools::vbYesNo | modLibTools::vbDefaultButton2, QString());
    if (answer == modLibTools::vbYes && offerEdit) offerEdit(operators);
    // The OID was kept when the row was added, so it holds even if `offerEdit` moves or replaces
    // the data source it was given by reference.
    return added;
}

com::Variant WebShopPublisher::webSectorFor(clsDataSource &localArticle)
{
    const com::Variant localSector = localArticle.ColReferenceOID(u"Settore"_s);
    // m_sectorKnown tells "nothing remembered yet" from a remembered article without a sector,
    // whose web sector is null.
    if (m_sectorKnown && clsKestrel::IsSameValue(localSector, m_localSector)) return m_webSector;

    com::Variant webSector = com::Variant::null();
    const auto sector = localArticle.GetReference(u"Settore"_s, {}, com::Variant::missing(), vybDefault, {},
                                                  oqoComplete);
    // An article without a sector gets a null web sector, and nothing is added to the shop for it.
    if (sector && !sector->DataEmpty()) {
        QString code = sector->ColValueStr(u"Codice"_s);
        const int16_t size = sector->ColField(u"Codice"_s)->DataSizeDB();
        // The cut text is both searched for and written, so the next search finds the row made
        // here. With a size of 16, a code of 20 characters keeps its first 16; a size of 0 leaves
        // it whole.
        if (size > 0) code = code.left(size);
        if (!findBy(*m_sectors, u"Codice"_s, code, false)) {
            const QString department = sector->ColValueStr(u"Reparto"_s);
            // The department has to be found or added before the sector, because the new sector
            // row takes its reference from the row m_departments stands on.
            if (!findBy(*m_departments, u"Descrizione"_s, department, false))
                m_departments->AddRow({{u"Descrizione"_s, department}});
            m_sectors->AddRow({{u"Codice"_s, code},
                               {u"Descrizione"_s, sector->ColValueStr(u"Descrizione"_s)},
                               {u"Reparto"_s, m_departments->RowOID()}});
        }
        // Found or just added, the sector is now the current row of m_sectors.
        webSector = m_sectors->RowOID();
    }
    // The memory is updated only at the end, so an error raised above leaves the previous pair of
    // sectors intact.
    m_sectorKnown = true;
    m_localSector = localSector;
    m_webSector = webSector;
    return webSector;
}

bool WebShopPublisher::findArticle(const QString &code) { return findBy(*m_articles, u"Codice"_s, code, true); }

void WebShopPublisher::FillWebArticle(clsDataSource &local, const com::Variant &operatorOID,
                                      const com::Variant &sectorOID, bool previewsOnly)
{
    clsDataSource &web = *m_articles;
    // The two excluded columns are set separately below: the sector needs the web database's OID
    // and not the local one, and the price comes from "PrezzoFinale".
    local.CopyValues(web, u"Settore,PrezzoVendita"_s, false, false, com::Variant::missing(), false, false);
    web.SetReference(u"Settore"_s, sectorOID);
    web.SetReference(u"Operatore"_s, operatorOID);
    web.setColValue(u"PrezzoVendita"_s, local.ColValueNum(u"PrezzoFinale"_s));
    web.setColValue(u"Dettagli"_s, local.ColValueStr(u"Dettagli"_s));
    web.setColValue(u"Disponibilità"_s, local.ColValueStr(u"Quantità"_s));
    // Only a null is replaced by an empty text; a producer already in the row, copied or entered
    // on the web, stays.
    if (web.ColValue(u"Produttore"_s).isNull()) web.setColValue(u"Produttore"_s, QString());
    if (!previewsOnly) {
        const QString main = fileOnDisk(local, u"File"_s);
        if (!main.isEmpty()) web.CopyColEmbeddedFile(u"Immagine"_s, main);
        else web.setColValue(u"Immagine"_s, QString());
    }
    const QString preview = fileOnDisk(local, u"FileAnteprima"_s);
    if (!preview.isEmpty()) {
        web.CopyColEmbeddedFile(u"ImmagineAnteprima"_s, preview);
        if (previewsOnly) web.CopyColEmbeddedFile(u"Immagine"_s, preview);
    } else {
        // With `previewsOnly` and no preview on disk, only this column is emptied; "Immagine"
        // keeps what the web row had.
        web.setColValue(u"ImmagineAnteprima"_s, QString());
    }
    web.setColValue(u"Promozione"_s, true);
    const com::Variant activation = web.ColValueNum(u"TipoAttivazione"_s);
    // 9 is the state of an article disabled on the web and goes back to 0. A null and other values
    // are left alone.
    if (!activation.isNullish() && activation.toDouble() == 9) web.setColValue(u"TipoAttivazione"_s, int32_t(0));
}

void WebShopPublisher::publish(clsDataSource &localArticle, bool previewsOnly)
{
    // The sector is settled before the article row is touched, so a failure there leaves no
    // half-filled row in m_articles.
    const com::Variant sector = webSectorFor(localArticle);
    if (!findArticle(localArticle.ColValueStr(u"Codice"_s))) m_articles->NewRow();
    FillWebArticle(localArticle, m_operator, sector, previewsOnly);
    // Up to here the article's values are only set on the current row; this call writes them to
    // the shop.
    m_articles->UpdateRow(false);
}

} // namespace quorvik::web
