#pragma once

// Local articles written into the web shop's database, one at a time: the
// web row of the article's code found or started, filled with the local
// values, prices, availability and pictures, and written; the article's
// sector and its department made on the web when the shop lacks them (the
// sector found for an article kept for the next one of the same sector);
// the logged-in operator registered on the web. The publishing and stock
// commands drive it over a link of their own.
//
//     quorvik::web::WebShopPublisher publisher(link);
//     publisher.openCatalogue(offerOperatorEdit);
//     for (...) { articles->Bookmark(...); publisher.publish(*articles, false); }
//
// Errors: what the web connection raises (a row refused, the server gone)
// reaches the caller; rows written before stay written.

#include "com/Variant.h"

#include <functional>
#include <memory>

class clsDataLink;
class clsDataSource;

namespace quorvik::web {

class WebShopPublisher {
public:
    /// Opens the web articles (with default options) on the link.
    explicit WebShopPublisher(std::shared_ptr<clsDataLink> link);
    ~WebShopPublisher();

    /// The web articles' data source.
    std::shared_ptr<clsDataSource> &webArticles() { return m_articles; }

    /// Opens the web departments and sectors and registers the operator
    /// (EnsureWebOperator), asking `offerEdit` to show a new one's web row.
    void openCatalogue(const std::function<void(std::shared_ptr<clsDataSource> &)> &offerEdit);

    /// The web operator named like the logged-in one: found, or added with
    /// an empty password and the program's access level, after which the
    /// user is told and may edit it (`offerEdit`, on Yes). Its OID.
    com::Variant EnsureWebOperator(const std::function<void(std::shared_ptr<clsDataSource> &)> &offerEdit);

    /// The OID of the web sector of the local article's sector, made with
    /// its department when the shop lacks it; the previous article's when
    /// both have one sector.
    com::Variant webSectorFor(clsDataSource &localArticle);

    /// Re-selects the web articles to `code`; false when the shop lacks it.
    bool findArticle(const QString &code);

    /// Fills the web article the web data source stands on (or adds) from
    /// the local one: the columns both have but the sector and the price,
    /// the references, the final price, details and stock as text, the
    /// pictures (only the preview, into both, with `previewsOnly`), the
    /// promotion, and an article disabled on the web enabled. Not written.
    void FillWebArticle(clsDataSource &localArticle, const com::Variant &operatorOID, const com::Variant &sectorOID,
                        bool previewsOnly);

    /// One article published: its web sector, its web row found by code or
    /// started, filled and written.
    void publish(clsDataSource &localArticle, bool previewsOnly);

    com::Variant operatorOID() const { return m_operator; }

private:
    std::shared_ptr<clsDataLink> m_link;
    std::shared_ptr<clsDataSource> m_articles, m_departments, m_sectors;
    com::Variant m_operator;
    // The previous article's local sector and the web sector found for it.
    bool m_sectorKnown = false;
    com::Variant m_localSector, m_webSector;
};

} // namespace quorvik::web
