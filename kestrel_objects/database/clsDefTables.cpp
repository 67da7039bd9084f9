#include "database/clsDefTables.h"

#include "database/database_p.h"

#include "com/ComError.h"

void clsDefTables::Add(const std::shared_ptr<itfDefTable> &p_objTableDef) { m_items.push_back(p_objTableDef); }

std::shared_ptr<itfDefTable> clsDefTables::Item(const com::Variant &p_vntItem) const
{
    const long position = p_vntItem.toLong();
    if (position < 1 || size_t(position) > m_items.size()) com::raiseError(com::vbErrSubscript);
    return m_items[size_t(position - 1)];
}

void clsDefTables::setDefaultTextFillerChar(const QString &value)
{
    kestrel::checkTextFillerChar(this, value);
    m_textFillerChar = value;
}

void clsDefTables::setDefaultTextFieldsValue(const com::Variant &value)
{
    m_textFieldsValue = kestrel::storedInitialValue(value);
}

void clsDefTables::setDefaultNumericFieldsValue(const com::Variant &value)
{
    m_numericFieldsValue = kestrel::storedInitialValue(value);
}
