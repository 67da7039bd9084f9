#include "database/clsDefTables.h"
#include "tblListini.h"
#include "tblFornitori.h"
#include "tblCatalogo.h"

void DefineDatabase(clsDefTables &p_obj)
{
	p_obj.Add(std::make_shared<tblListini>());
	p_obj.Add(std::make_shared<tblFornitori>());
	p_obj.Add(std::make_shared<tblCatalogo>());
}
