#include "database/clsDatabase.h"
#include "tblListini.h"
#include "tblFornitori.h"
#include "tblCatalogo.h"

void DefineDatabase(clsDatabase &p_obj)
{
	p_obj.AddTable(std::make_shared<tblListini>());
	p_obj.AddTable(std::make_shared<tblFornitori>());
	p_obj.AddTable(std::make_shared<tblCatalogo>());
}
