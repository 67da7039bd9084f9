#include "quorvik/tables/articles/ComponentiArticoli.h"

#include "quorvik/tables/articles/Articoli.h"

#include "definitions/clsDefTableIdentity.h"

namespace quorvik {

Articoli &ComponentiArticoli::articles()
{
    if (!m_articles) m_articles = std::make_shared<Articoli>();
    return *m_articles;
}

void ComponentiArticoli::DefineIdentity(clsDefTableIdentity &identity)
{
    identity.setVersion(1.0);
    identity.setTableName(QStringLiteral("Articoli"));
    identity.setObjectName(QStringLiteral("ComponentiArticoli"));
}

void ComponentiArticoli::DefineStructure(clsDefColumns &col, clsDefIndexes &inx, clsDefReferences &ref)
{
    articles().DefineStructure(col, inx, ref, true);
}

void ComponentiArticoli::DefineDefaultData(std::shared_ptr<itfSetData> &setData)
{
    articles();
    setData = m_articles;
}

} // namespace quorvik
