#pragma once

// Values that carry a data source in place of an element (the element texts
// are in datasource_p.h).

#include "datasource/datasource_p.h"

#include "com/Variant.h"

#include <QString>

#include <memory>

class clsDataSource;

namespace datasource {

/// The data source a pair's value carries (clsDataSource::PairValue), else null.
std::shared_ptr<clsDataSource> pairDataSource(const com::Variant &value);

} // namespace datasource
