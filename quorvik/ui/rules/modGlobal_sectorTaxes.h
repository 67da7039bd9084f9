#pragma once

// The refresh of the unit taxes of every article of a sector, after the
// sector's default taxes changed: asked first, with the articles listed on
// request, followed in the message window, which can stop it.
//
//     // the taxes form's refresh command
//     quorvik::modGlobal::UpdateSectorArticleTaxes(sector, form);

#include <memory>

class QWidget;
class clsDataSource;

namespace quorvik::modGlobal {

/// Recomputes and writes ImportoTasseUnitario of each article of the
/// sector's current row, after the user agreed (Cancel: nothing; Yes: the
/// articles are listed first and a second question asked). The windows lie
/// over `form`. A stop in the message window is the library's cancellation;
/// it and any failure close the window and reach the caller, the articles
/// written so far staying written.
void UpdateSectorArticleTaxes(std::shared_ptr<clsDataSource> &sector, QWidget *&form);

} // namespace quorvik::modGlobal
