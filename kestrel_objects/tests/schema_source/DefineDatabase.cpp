#include "database/clsDefTables.h"
#include "tblListini.h"
#include "tblCatalogo.h"

void DefineDatabase(clsDefTables &p_obj)
{
	p_obj.Add(std::make_shared<tblListini>());
	p_obj.Add(std::make_shared<tblCatalogo>());
}
