#pragma once

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"

class tblFornitori final : public itfDefTable, public itfSetData, public std::enable_shared_from_this<tblFornitori> {
public:
	void DefineDefaultData(std::shared_ptr<itfSetData> &p_objSetData) override
	{
		p_objSetData = shared_from_this();
	}

	void DefineIdentity(clsDefTableIdentity &p_objIdentity) override
	{
		p_objIdentity.setVersion(1);
		p_objIdentity.setTableName(QStringLiteral("Fornitori"));
		p_objIdentity.setObjectName(QStringLiteral("tblFornitori"));
		p_objIdentity.setDescription(QStringLiteral("Fornitori"));
	}

	void DefineStructure(clsDefColumns &p_objCol, clsDefIndexes &p_objInx, clsDefReferences &p_objRef) override
	{
		p_objCol.Add(QStringLiteral("Codice"), Kestrel_DataType::krxdText, 10, {});
		p_objCol.Add(QStringLiteral("RagioneSociale"), Kestrel_DataType::krxdText, 60, {});
		p_objCol.Add(QStringLiteral("Citta"), Kestrel_DataType::krxdText, 40, {});

		p_objInx.Add(QStringLiteral("Codice"), true, QStringLiteral("Codice"));
	}
};
