#pragma once

// The notice that a customer's default price list is the base list without
// a default markup, given once per customer on a document, with the offer to
// correct the customer in its data form.
//
//     // the sales form, when its document's state changes
//     quorvik::modGlobal::TestListinoCliente(m_document, parent);

#include <memory>

class QWidget;
class clsDataSource;

namespace quorvik::modGlobal {

/// Under Notify_ListinoRicarico, asks whether to update the customer of the
/// document when its default list is "< BASE >" with a default markup of 0,
/// and on Yes opens the customer in a data form over `ownerForm`, the focus
/// on ListinoPredefinito. The customer tested is kept in the document's memo
/// "TestListinoCliente": the same customer is not tested again on it.
void TestListinoCliente(std::shared_ptr<clsDataSource> &document, QWidget *&ownerForm);

} // namespace quorvik::modGlobal
