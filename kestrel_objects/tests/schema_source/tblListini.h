#pragma once

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"

class tblListini final : public itfDefTable, public itfSetData, public std::enable_shared_from_this<tblListini> {
public:
	void DefineDefaultData(std::shared_ptr<itfSetData> &p_objSetData) override
	{
		p_objSetData = shared_from_this();
	}

	void DefineIdentity(clsDefTableIdentity &p_objIdentity) override
	{
		p_objIdentity.setVersion(3);
		p_objIdentity.setTableName(QStringLiteral("Listini"));
		p_objIdentity.setObjectName(QStringLiteral("tblListini"));
		p_objIdentity.setDescription(QStringLiteral("Listini di vendita"));
		p_objIdentity.setUserSchema(QStringLiteral("vendite"));
	}

	void DefineStructure(clsDefColumns &p_objCol, clsDefIndexes &p_objInx, clsDefReferences &p_objRef) override
	{
		p_objCol.Add(QStringLiteral("Nome"), Kestrel_DataType::krxdText, 30, {});
		p_objCol.Add(QStringLiteral("Sconto"), Kestrel_DataType::krxdSingle, 0, {});

		p_objInx.Add(QStringLiteral("Nome"), true, QStringLiteral("Nome"));

		p_objInx.setDisableDBIndexesIntegrity(true);
	}
};
