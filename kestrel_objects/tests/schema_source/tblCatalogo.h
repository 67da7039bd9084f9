#pragma once

#include "definitions/clsDefColumn.h"
#include "definitions/clsDefColumns.h"
#include "definitions/clsDefIndexes.h"
#include "definitions/clsDefReferences.h"
#include "definitions/clsDefTableIdentity.h"
#include "definitions/itfDefTable.h"

class tblCatalogo final : public itfDefTable, public itfSetData, public std::enable_shared_from_this<tblCatalogo> {
public:
	void DefineDefaultData(std::shared_ptr<itfSetData> &p_objSetData) override
	{
		p_objSetData = shared_from_this();
	}

	void DefineIdentity(clsDefTableIdentity &p_objIdentity) override
	{
		p_objIdentity.setVersion(2.5);
		p_objIdentity.setTableName(QStringLiteral("Catalogo"));
		p_objIdentity.setObjectName(QStringLiteral("tblCatalogo"));
		p_objIdentity.setDescription(QStringLiteral("Catalogo \"articoli\" in vendita"));
	}

	void DefineStructure(clsDefColumns &p_objCol, clsDefIndexes &p_objInx, clsDefReferences &p_objRef) override
	{
		{
			const auto column = p_objCol.Add(QStringLiteral("Codice"), Kestrel_DataType::krxdText, 20, {});
			column->AddLanguage(Kestrel_LocaleLanguage::ollItalian, QStringLiteral("Codice"), QStringLiteral("Il \"codice\" interno"));
			column->AddLanguage(Kestrel_LocaleLanguage::ollEnglish, QStringLiteral("Code"), QStringLiteral("Internal code"));
		}
		{
			const auto column = p_objCol.Add(QStringLiteral("Descrizione"), Kestrel_DataType::krxdText, 60, {});
			column->AddLanguage(Kestrel_LocaleLanguage::ollItalian, QStringLiteral("Descrizione"), {});
		}
		{
			const auto column = p_objCol.Add(QStringLiteral("Note"), Kestrel_DataType::krxdLargeText, 0, {});
			column->AddLanguage(Kestrel_LocaleLanguage::ollEnglish, QStringLiteral("Notes"), QStringLiteral("Testo\tlibero\r\nsu \"due\" righe, \\ \0017 \u20ac \U0001d11e\xdc00" "F"));
		}
		p_objCol.Add(QStringLiteral("Quantit\u00e0"), Kestrel_DataType::krxdDouble, 0, {});
		p_objCol.Add(QStringLiteral("Prezzo"), Kestrel_DataType::krxdCurrency, 0, {});
		p_objCol.Add(QStringLiteral("UltimoCarico"), Kestrel_DataType::krxdDateTime, 0, {});
		p_objCol.Add(QStringLiteral("Attivo"), Kestrel_DataType::krxdBoolean, 0, {});
		p_objCol.Add(QStringLiteral("Sigla"), Kestrel_DataType::krxdUserDefined, 6, QStringLiteral("MID(Codice,1,3) & '-' & MID(Descrizione,1,2)"));
		p_objCol.Add(QStringLiteral("Listini"), Kestrel_DataType::krxdUserDefined, 0, QStringLiteral("SELECT COUNT(*) FROM Listini WHERE Nome<>\"base\\\""));

		p_objCol.setCustomOIDColumnName(QStringLiteral("Codice"));
		p_objCol.setDisableSignatureColumn(true);
		p_objCol.setDisableDBColumnsIntegrity(true);

		p_objRef.Add(QStringLiteral("Listino"), QStringLiteral("tblListini"), false, false, QStringLiteral("Nome"), {});
		p_objRef.Add(QStringLiteral("Fornitori"), QStringLiteral("tblFornitori"), true, false, QStringLiteral("Codice"), QStringLiteral("RagioneSociale,Citta"));
		p_objRef.Add(QStringLiteral("Reparto"), QStringLiteral("tblListini"), false, true, QStringLiteral("Nome"), QStringLiteral("Nome"))
			->SetCustomDefinition(QStringLiteral("Codice"), QStringLiteral("OID"), {}, Kestrel_OptionBoolean::vybTrue);

		p_objInx.Add(QStringLiteral("Codice"), true, QStringLiteral("Codice"));
		p_objInx.Add(QStringLiteral("Descrizione,Prezzo"), true, QStringLiteral("ix_CatalogoDescrizione_Prezzo"));
		p_objInx.Add(QStringLiteral("Listino,Attivo"), false, QStringLiteral("PerListino"));
	}
};
