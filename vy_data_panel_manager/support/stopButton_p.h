#pragma once

class QWidget;

namespace vy {

class ctlVyCommand;

/// The stop button of a long operation (hidden), as the data controls place
/// it over their grid's corner.
ctlVyCommand *createStopButton(QWidget *parent);

} // namespace vy
